/*
 * Tests the steps from raw samples to the note name a slot shows: finding the onset, estimating
 * the pitch after it, choosing one pitch from the frame estimates and writing it as text. The
 * helpers build signals whose onset or frequency is known by construction, and most tests run a
 * table of cases and name the failing row. The last test chains the steps: detectOnset gives the
 * start, detectPitch fills a SlotAnalysis from there, and the slot turns that record and its tune
 * into text.
 */
#include "TestAudio.h"
#include "analysis/PitchDetectionDetail.h"
#include "analysis/OnsetDetection.h"
#include "analysis/PitchDetection.h"
#include "analysis/PitchText.h"
#include "params/NoteNames.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

// A kick-like hit after digital silence; its first sample at `start` is already well above 2 %
// of its peak.
juce::AudioBuffer<float> hitAt (int start, int numSamples = 20000, int channels = 2)
{
    juce::AudioBuffer<float> b (channels, numSamples);
    b.clear();
    for (int i = start; i < numSamples; ++i)
    {
        const auto t = (i - start) / 44100.0;
        // The phase of 0.3 makes the first sample 0.8 * sin (0.3), about 0.24. With a zero phase
        // it would be 0, and the expected onset would no longer be exactly `start`.
        const auto v = (float) (0.8 * std::sin (2.0 * pi * 55.0 * t + 0.3) * std::exp (-8.0 * t));
        for (int c = 0; c < channels; ++c)
            b.setSample (c, i, v);
    }
    return b;
}

// Noise between 3 % and 6 % of the hit's peak, never crossing the 2 % line.
void addNoise (juce::AudioBuffer<float>& b, int from, int to)
{
    juce::Random random (42);
    for (int i = from; i < to; ++i)
    {
        // The magnitude stays between 0.024 and 0.048 whatever the sign, so no sample dips below 2
        // % of 0.8, which is 0.016.
        const auto level = 0.8f * (0.03f + 0.03f * random.nextFloat());
        const auto v = random.nextBool() ? level : -level;
        for (int c = 0; c < b.getNumChannels(); ++c)
            b.setSample (c, i, v);
    }
}

// A constant-level, phase-continuous tone whose frequency follows `hzAt (seconds)`.
juce::AudioBuffer<float> tone (int numSamples, const std::function<double (double)>& hzAt)
{
    constexpr double sr = 44100.0;
    juce::AudioBuffer<float> b (1, numSamples);
    auto phase = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        b.setSample (0, i, (float) (0.5 * std::sin (phase)));
        // The phase is summed step by step: sin (2 pi f t) with a changing f would bend the heard
        // frequency during a glide.
        phase += 2.0 * pi * hzAt (i / sr) / sr;
    }
    return b;
}

// `fromHz` for `holdSeconds`, a 50 ms glide to `toHz`, then `toHz` for `thenSeconds`.
juce::AudioBuffer<float> glide (double fromHz, double holdSeconds, double toHz, double thenSeconds)
{
    constexpr double glideSeconds = 0.05;
    return tone ((int) ((holdSeconds + glideSeconds + thenSeconds) * 44100.0), [=] (double t)
    {
        return fromHz + (toHz - fromHz) * juce::jlimit (0.0, 1.0, (t - holdSeconds) / glideSeconds);
    });
}

SlotAnalysis pitchOf (const juce::AudioBuffer<float>& b, double sr, int onset = 0)
{
    SlotAnalysis a;
    a.onsetSample = onset;
    detectPitch (b, sr, onset, a);
    return a;
}

double semitonesBelow (double hz, double semitones) { return hz * std::pow (2.0, -semitones / 12.0); }
} // namespace

//==============================================================================
TEST (OnsetDetection, FindsTheStartOfTheHit)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    struct Case { const char* what; std::function<juce::AudioBuffer<float>()> make; int onset; };
    // Noise above 2 % of the peak that runs straight into the hit belongs to it, so the first
    // noise row expects 1000 and not 1500. A hit on one channel is enough. An infinite or NaN
    // sample earlier on must count neither as the peak nor as the start: that row still expects
    // 300.
    const Case cases[] = {
        { "no channels", [] { return juce::AudioBuffer<float>(); }, 0 },
        { "silence", [] { juce::AudioBuffer<float> b (2, 4000); b.clear(); return b; }, 0 },
        { "explicit zeros", [] { juce::AudioBuffer<float> b (2, 4000); for (int c = 0; c < 2; ++c) juce::FloatVectorOperations::fill (b.getWritePointer (c), 0.0f, 4000); return b; }, 0 },
        { "all NaN", [nan] { juce::AudioBuffer<float> b (1, 500); juce::FloatVectorOperations::fill (b.getWritePointer (0), nan, 500); return b; }, 0 },
        { "loud first sample", [] { auto b = hitAt (0); b.setSample (0, 0, 0.7f); return b; }, 0 },
        { "100 samples of silence", [] { return hitAt (100); }, 100 },
        { "hit on the right channel only", [] { auto b = hitAt (100); b.clear (0, 0, b.getNumSamples()); return b; }, 100 },
        { "pre-hit noise", [] { auto b = hitAt (1500); addNoise (b, 1000, 1500); return b; }, 1000 },
        { "pre-hit noise from the start", [] { auto b = hitAt (1500); addNoise (b, 0, 1500); return b; }, 0 },
        { "broken samples before the hit", [nan, inf] { auto b = hitAt (300); b.setSample (0, 50, inf); b.setSample (1, 60, nan); return b; }, 300 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (detectOnset (c.make()), c.onset) << c.what;
}

//==============================================================================
TEST (PitchDetection, WorkingValuesAtCommonRates)
{
    struct Case { double sr; int factor; double rate; int frame, hop, lagMin, lagMax; };
    // The rows fit these rules: the factor is the rate over 8000, rounded, and at least 1; a frame
    // is 90 ms and a hop 10 ms at the decimated rate; the lags run from a 400 Hz period, rounded
    // down, to a 25 Hz period plus 1. At 44100 that takes 5.51 to 6, 661.5 to 662, 73.5 to 74,
    // 18.375 to 18 and 294 to 295.
    const Case cases[] = {
        { 44100.0, 6, 7350.0, 662, 74, 18, 295 },
        { 48000.0, 6, 8000.0, 720, 80, 20, 321 },
        { 96000.0, 12, 8000.0, 720, 80, 20, 321 },
        { 22050.0, 3, 7350.0, 662, 74, 18, 295 },
        { 12000.0, 2, 6000.0, 540, 60, 15, 241 }, // 1.5 rounds to 2
        { 20000.0, 2, 10000.0, 900, 100, 25, 401 }, // 2.5 rounds to 2, not 3
        { 1000.0, 1, 1000.0, 90, 10, 2, 41 },
    };

    for (const auto& c : cases)
    {
        const auto v = pitchdetail::workingValuesFor (c.sr);
        EXPECT_EQ (v.factor, c.factor) << c.sr;
        EXPECT_DOUBLE_EQ (v.decimatedRate, c.rate) << c.sr;
        EXPECT_EQ (v.frameLength, c.frame) << c.sr;
        EXPECT_EQ (v.hop, c.hop) << c.sr;
        EXPECT_EQ (v.lagMin, c.lagMin) << c.sr;
        EXPECT_EQ (v.lagMax, c.lagMax) << c.sr;
    }
}

TEST (PitchDetection, RoundsHalfToEven)
{
    // 661.5 and 73.5 are the frame and hop lengths at 7350 Hz before rounding. Ties go to the even
    // neighbour; the last two rows lie just off a tie and round to the nearest.
    const std::pair<double, double> cases[] = { { 661.5, 662.0 }, { 73.5, 74.0 }, { 1.5, 2.0 }, { 2.5, 2.0 },
                                                { -2.5, -2.0 }, { -3.5, -4.0 }, { 0.4999, 0.0 }, { 2.5001, 3.0 } };
    for (const auto& [x, rounded] : cases)
        EXPECT_EQ (pitchdetail::roundHalfEven (x), rounded) << x;
}

TEST (PitchDetection, DecayingSines)
{
    struct Case { double hz; double sr; int channels; float level; double expected; double tolerance; double minConfidence; };
    // Each signal lasts one second at its own rate. At 7350 Hz a 500 Hz period is 14.7 samples,
    // under the smallest lag of 18, so the match falls on two periods, 29.4 samples, read as 250
    // Hz.
    const Case cases[] = {
        { 55.0, 44100.0, 2, 0.5f, 55.0, 0.01, 0.99 },
        { 55.0, 48000.0, 2, 0.5f, 55.0, 0.01, 0.99 },
        { 55.0, 96000.0, 1, 0.5f, 55.0, 0.01, 0.99 },
        { 300.0, 44100.0, 2, 0.5f, 300.0, 0.02, 0.99 },
        { 500.0, 44100.0, 2, 0.5f, 250.0, 0.05, 0.98 }, // its true period is below lagMin: an octave down
        { 55.0, 44100.0, 2, 2.0e-7f, 55.0, 0.01, 0.99 }, // quiet, but the two channels add up above the limit
    };

    for (const auto& c : cases)
    {
        const auto a = pitchOf (testaudio::decayingSine (c.channels, (int) c.sr, c.sr, c.hz, c.level), c.sr);
        EXPECT_NEAR (a.pitchHz, c.expected, c.tolerance) << c.hz << " Hz at " << c.sr;
        EXPECT_GT (a.pitchConfidence, c.minConfidence) << c.hz << " Hz at " << c.sr;
        EXPECT_LE (a.pitchConfidence, 1.0);
    }
}

TEST (PitchDetection, UnusableInputGivesNoPitch)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();
    // A good signal for the rows that break just the rate or the onset. Their lambdas hold it by
    // reference, so it must outlive the table.
    const auto sine = testaudio::decayingSine (2, 44100, 44100.0, 55.0);

    struct Case { const char* what; std::function<juce::AudioBuffer<float>()> make; double sr; int onset; };
    // At 7350 Hz the largest lag is 295 samples, while 20 Hz needs 367.5 and 24 Hz about 306. The
    // largest onset would overflow an int if the 20 ms skip were simply added to it. In the last
    // row 3900 samples remain after the skip of 882, which decimate to 650, short of the 662 of
    // one frame.
    const Case cases[] = {
        { "20 Hz, period beyond lagMax", [] { return testaudio::decayingSine (2, 44100, 44100.0, 20.0); }, 44100.0, 0 },
        { "24 Hz, best lag on the edge of the range", [] { return testaudio::decayingSine (2, 44100, 44100.0, 24.0); }, 44100.0, 0 },
        { "too quiet", [] { return testaudio::decayingSine (1, 44100, 44100.0, 55.0, 2.0e-7f); }, 44100.0, 0 },
        { "500 Hz sample rate", [] { return testaudio::decayingSine (1, 500, 500.0, 55.0); }, 500.0, 0 },
        { "63 samples", [] { return testaudio::decayingSine (1, 63, 44100.0, 55.0); }, 44100.0, 0 },
        { "silence", [] { juce::AudioBuffer<float> b (2, 44100); b.clear(); return b; }, 44100.0, 0 },
        { "all NaN", [] { juce::AudioBuffer<float> b (1, 44100); juce::FloatVectorOperations::fill (b.getWritePointer (0), std::numeric_limits<float>::quiet_NaN(), 44100); return b; }, 44100.0, 0 },
        { "all infinite", [] { juce::AudioBuffer<float> b (1, 44100); juce::FloatVectorOperations::fill (b.getWritePointer (0), std::numeric_limits<float>::infinity(), 44100); return b; }, 44100.0, 0 },
        { "no channels", [] { return juce::AudioBuffer<float> (0, 44100); }, 44100.0, 0 },
        { "NaN rate", [&sine] { return sine; }, nan, 0 },
        { "infinite rate", [&sine] { return sine; }, inf, 0 },
        { "negative rate", [&sine] { return sine; }, -44100.0, 0 },
        { "huge rate", [&sine] { return sine; }, 1.0e300, 0 },
        { "rate of 2^40", [&sine] { return sine; }, std::ldexp (1.0, 40), 0 },
        { "onset past the end", [&sine] { return sine; }, 44100.0, 44000 },
        { "largest onset", [&sine] { return sine; }, 44100.0, std::numeric_limits<int>::max() },
        { "too short for one frame", [] { return testaudio::decayingSine (1, 882 + 3900, 44100.0, 110.0); }, 44100.0, 0 },
    };

    for (const auto& c : cases)
    {
        // Starts with values no case expects, so that a result of 0 proves detectPitch wrote it,
        // and an onset of 77 that it left this field alone.
        SlotAnalysis a { 77, 123.0, 0.5 };
        detectPitch (c.make(), c.sr, c.onset, a);
        EXPECT_EQ (a.pitchHz, 0.0) << c.what;
        EXPECT_EQ (a.pitchConfidence, 0.0) << c.what;
        EXPECT_EQ (a.onsetSample, 77) << c.what; // never touched
    }
}

TEST (PitchDetection, AnalysesTheHitAfterTheDetectedOnset)
{
    // A 1 s lead-in of a quiet 300 Hz hum: if the span ignored the onset, the hum would win.
    auto b = hitAt (44100, 88200, 1);
    // The hum peaks at 0.01, below 2 % of the hit's peak of nearly 0.8, so it cannot pull the
    // onset back from 44100.
    for (int i = 0; i < 44100; ++i)
        b.setSample (0, i, (float) (0.01 * std::sin (2.0 * pi * 300.0 * i / 44100.0)));

    const auto onset = detectOnset (b);
    EXPECT_EQ (onset, 44100);
    EXPECT_NEAR (pitchOf (b, 44100.0, onset).pitchHz, 55.0, 0.05);
}

TEST (PitchDetection, GlideKeepsTheLongestSteadyStretch)
{
    const auto high = 110.0, low = semitonesBelow (110.0, 2.0);

    // After the 20 ms skip, 0.25 s holds about 15 frames of 90 ms at 10 ms steps, and 1 s about
    // 90. The same lengths in the other order below show that the length of a stretch decides, not
    // its place or its pitch.
    const auto shortThenLong = pitchOf (glide (high, 0.25, low, 1.0), 44100.0);
    EXPECT_NEAR (shortThenLong.pitchHz, low, 0.05);
    EXPECT_GT (shortThenLong.pitchConfidence, 0.95);

    const auto longThenShort = pitchOf (glide (high, 1.0, low, 0.25), 44100.0);
    EXPECT_NEAR (longThenShort.pitchHz, high, 0.05);
    EXPECT_GT (longThenShort.pitchConfidence, 0.95);
}

TEST (PitchDetection, TwoFramesScoreAtMostTwoThirds)
{
    // 20 ms skipped, then exactly 736 decimated samples: frame length 662 plus one hop of 74.
    const auto a = pitchOf (tone (882 + 736 * 6, [] (double) { return 110.0; }), 44100.0);
    EXPECT_NEAR (a.pitchHz, 110.0, 0.5);
    // A run shorter than three frames has its confidence scaled by its length over three. With two
    // frames, more than 0.6 therefore takes a clarity above 0.9, and a perfect clarity of 1 ends
    // at 2/3.
    EXPECT_GT (a.pitchConfidence, 0.6);
    EXPECT_LE (a.pitchConfidence, 2.0 / 3.0);
}

TEST (PitchDetection, RunsOfFrameEstimates)
{
    using pitchdetail::FrameEstimate;
    const FrameEstimate gap;
    const auto f = [] (double note, double clarity = 0.95) { return FrameEstimate { note, clarity, true }; };
    // Equal temperament with note 69 at 440 Hz: note 45 is 24 semitones lower, two octaves, so 110
    // Hz.
    const auto hzOf = [] (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); };

    struct Case { const char* what; std::vector<FrameEstimate> frames; double note; double confidence; };
    // The longest run wins, the later one on a tie, and its median note is the result: 44.96, 45,
    // 45.05 and 45.1 give 45.025. The drift row needs its four frames to stay together: if 45.21
    // split off, the three left would tie with the three at 43, and the later run would win.
    const Case cases[] = {
        { "nothing valid", { gap, gap }, 0.0, 0.0 },
        { "one frame", { f (45.0, 0.9) }, 45.0, 0.3 },
        { "two frames", { gap, f (45.0, 1.0), f (45.0, 1.0), gap }, 45.0, 2.0 / 3.0 },
        { "steady run at clarity 0.9", { f (45.0, 0.9), f (45.02, 0.9), f (44.98, 0.9), f (45.0, 0.9) }, 45.0, 0.9 },
        { "median of the run", { f (45.0, 0.8), f (45.1, 0.9), f (45.05, 1.0), f (44.96, 0.7) }, 45.025, 0.85 },
        { "longer later run", { f (45.0), f (45.0), f (45.0), f (43.0), f (43.0), f (43.0), f (43.0) }, 43.0, 0.95 },
        { "longer earlier run", { f (45.0), f (45.0), f (45.0), f (45.0), f (43.0), f (43.0), f (43.0) }, 45.0, 0.95 },
        { "equal runs: the later wins", { f (45.0), f (45.0), f (45.0), f (43.0), f (43.0), f (43.0) }, 43.0, 0.95 },
        { "equal runs, rising: the later wins", { f (43.0), f (43.0), f (43.0), f (45.0), f (45.0), f (45.0) }, 45.0, 0.95 },
        { "an invalid frame splits a run", { f (45.0), f (45.0), gap, f (45.0), f (45.0), f (45.0), gap, f (43.0), f (43.0) }, 45.0, 0.95 },
        { "slow drift stays one run", { f (45.0), f (45.07), f (45.14), f (45.21), f (43.0), f (43.0), f (43.0) }, 45.105, 0.95 },
        { "a jump beyond the median splits", { f (45.0), f (45.0), f (45.2), f (45.2), f (45.2) }, 45.2, 0.95 },
    };

    for (const auto& c : cases)
    {
        const auto p = pitchdetail::pitchFromFrames (c.frames);
        // Note 0 in the table means no pitch, so it is compared with 0 Hz; hzOf (0) would give
        // about 8.2 Hz.
        EXPECT_NEAR (p.hz, c.note > 0.0 ? hzOf (c.note) : 0.0, 1e-9) << c.what;
        EXPECT_NEAR (p.confidence, c.confidence, 1e-12) << c.what;
    }
}

//==============================================================================
TEST (PitchText, NoteNames)
{
    // C1 is note 36, as the ROOT parameter counts (see NoteNames.h).
    const std::pair<int, const char*> cases[] = { { 60, "C3" }, { 33, "A0" }, { 45, "A1" }, { 61, "C#3" }, { 70, "A#3" },
                                                  { 0, "C-2" }, { 127, "G8" }, { -1, "B-3" }, { -12, "C-3" } };
    // The octave is the note over 12, rounded down, minus 2. Rounding down matters below 0: -1
    // must be B of octave -3, where a division truncated towards zero would give -2.
    for (const auto& [note, text] : cases)
        EXPECT_EQ (notenames::nameOf (note), juce::String (text)) << note;
}

TEST (PitchText, SlotTextFollowsTuneAndConfidence)
{
    OrrinthProcessor proc;
    proc.slots().placeAudio (3, {}, 44100.0, "kick.wav");

    struct Case { double hz; double confidence; float tune; const char* text; double usableHz; };
    // Confidence 0.4 is still enough; 0.39 is not, and the usable pitch becomes 0 as well. 261.63
    // Hz is note 60, C3, so a tune of -12 reads C2 while the pitch stays as detected.
    const Case cases[] = {
        { 55.0, 0.99, 0.0f, "A0", 55.0 },
        { 55.0, 0.99, 12.0f, "A1", 55.0 },            // the text follows the tune, the value does not
        { 110.0 * std::pow (2.0, 20.0 / 1200.0), 0.9, 0.0f, "A1 +20c", 110.0 * std::pow (2.0, 20.0 / 1200.0) },
        { 110.0 * std::pow (2.0, -21.0 / 1200.0), 0.9, 0.0f, "A1 -21c", 110.0 * std::pow (2.0, -21.0 / 1200.0) },
        { 110.0, 0.4, 0.0f, "A1", 110.0 },
        { 110.0, 0.39, 0.0f, "unpitched", 0.0 },
        { 0.0, 1.0, 0.0f, "unpitched", 0.0 },
        { 261.6255653, 0.8, -12.0f, "C2", 261.6255653 },
    };

    for (const auto& c : cases)
    {
        proc.slots().setAnalysis (3, { 0, c.hz, c.confidence });
        proc.setParamValue ("tune3", c.tune);
        EXPECT_EQ (proc.slots().getSlotPitchText (3), juce::String (c.text)) << c.hz << " Hz, tune " << c.tune;
        EXPECT_DOUBLE_EQ (proc.slots().getSlotPitchHz (3), c.usableHz) << c.hz << " Hz, tune " << c.tune;
    }
}

TEST (PitchText, EmptyOrUnknownSlotsHaveNoText)
{
    OrrinthProcessor proc;
    proc.slots().setAnalysis (2, { 0, 55.0, 1.0 }); // a stale record does not make an empty slot pitched

    for (const auto slot : { -1, 2, 10 })
    {
        EXPECT_EQ (proc.slots().getSlotPitchText (slot), juce::String()) << slot;
        EXPECT_EQ (proc.slots().getSlotPitchHz (slot), 0.0) << slot;
    }
}

TEST (PitchText, DetectedSineReadsA0AndFollowsTune)
{
    OrrinthProcessor proc;
    proc.slots().placeAudio (3, {}, 44100.0, "sine");
    // The onset comes first because detectPitch measures from it, and the slot gets the record
    // once both steps have filled it.
    const auto detect = [&] (const juce::AudioBuffer<float>& b)
    {
        SlotAnalysis found;
        found.onsetSample = detectOnset (b);
        detectPitch (b, 44100.0, found.onsetSample, found);
        proc.slots().setAnalysis (3, found);
    };
    detect (testaudio::decayingSine (2, 44100, 44100.0, 55.0));

    EXPECT_EQ (proc.slots().getSlotPitchText (3), "A0");
    proc.setParamValue ("tune3", 12.0f);
    EXPECT_EQ (proc.slots().getSlotPitchText (3), "A1");

    juce::AudioBuffer<float> silence (2, 44100);
    silence.clear();
    // The silent record must replace the pitched one: the onset falls back to 0 and the note name
    // gives way, though the tune is still 12.
    detect (silence);
    EXPECT_EQ (proc.slots().analysis (3).onsetSample, 0);
    EXPECT_EQ (proc.slots().getSlotPitchText (3), "unpitched");
}
