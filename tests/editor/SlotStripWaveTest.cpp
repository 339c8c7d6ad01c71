#include "ImageProbe.h"
#include "SlotTestSupport.h"
#include "StripTestSupport.h"
#include "TestAudio.h"
#include "editor/showcase/Snapshot.h"
#include "editor/strip/TimelinePeaks.h"

#include <gtest/gtest.h>

#include <cmath>

// The waveform box draws the sample where it sounds on the time axis all slots share: a
// positive offset pushes the bars right, a negative one starts them inside the sample.

namespace
{
// 100 ms of silence, then a steady 220 Hz tone at 0.8 for `toneMs`, at 44.1 kHz.
juce::File writeLateTone (const juce::File& file, double silenceMs, double toneMs)
{
    constexpr double rate = 44100.0;
    const auto silent = (int) (silenceMs * rate / 1000.0);
    juce::AudioBuffer<float> b (1, silent + (int) (toneMs * rate / 1000.0));
    for (int i = 0; i < b.getNumSamples(); ++i)
        b.setSample (0, i, i < silent ? 0.0f : 0.8f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * i / rate));
    EXPECT_TRUE (testaudio::writeAudioFile (file, b, rate));
    return file;
}

// The plot of a 254-wide strip's waveform box: x of its first column, its width, its middle.
constexpr int plotLeft = 20, plotWidth = 214, plotMiddle = 98;

bool barAt (const juce::Image& image, int column, int dy)
{
    const auto gold = juce::Colour (slotSpecs[0].colour);
    return probe::channelDistance (image.getPixelAt (plotLeft + column, plotMiddle + dy), gold) < 10;
}

juce::Image paintStrip (OrrinthProcessor& proc)
{
    striptest::RecordingStrip strip (proc, 0);
    strip.setSize (254, 436);
    EXPECT_EQ (strip.getWaveArea(), juce::Rectangle<int> (12, 54, 230, 88));
    return snapshot (strip, 1.0f);
}
} // namespace

TEST (TimelinePeaks, ColumnsFollowTheOffsetAndTheTune)
{
    juce::Array<float> peaks;
    for (int i = 0; i < 512; ++i)
        peaks.add ((float) i / 511.0f); // a ramp, so a bin index can be read back from its peak

    // 1000 samples at 1 kHz: one sample per millisecond at the nominal tune.
    const auto view = [] (float offsetMs, double playbackRate) { return SlotView { 1000, 1000.0, playbackRate, offsetMs, 250 }; };
    const auto bin = [] (float peak) { return juce::roundToInt (peak * 511.0f); };

    const struct { const char* what; SlotView v; double t0, t1; TimelinePeaks::Span span; int lastBin; double onset; } cases[] {
        { "plain start", view (0, 1), 0, 10, TimelinePeaks::Span::inside, 5, 250 },
        { "delayed: not begun", view (200, 1), 150, 199, TimelinePeaks::Span::before, -1, 450 },
        { "delayed: first stretch", view (200, 1), 199, 201, TimelinePeaks::Span::inside, 0, 450 },
        { "early: read from 100 ms in", view (-100, 1), 0, 10, TimelinePeaks::Span::inside, 56, 150 },
        { "early: onset skipped past", view (-300, 1), 0, 10, TimelinePeaks::Span::inside, 158, 0 },
        { "an octave up plays twice as fast", view (0, 2), 0, 10, TimelinePeaks::Span::inside, 10, 125 },
        { "after the end", view (0, 1), 1000, 1010, TimelinePeaks::Span::after, -1, 250 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const TimelinePeaks timeline (c.v, peaks);
        const auto column = timeline.column (c.t0, c.t1);
        EXPECT_EQ (column.span, c.span);
        if (c.span == TimelinePeaks::Span::inside)
        {
            EXPECT_EQ (bin (column.peak), c.lastBin);
        }
        EXPECT_NEAR (timeline.onsetMs(), c.onset, 1e-9);
    }
}

TEST (SlotStripWave, APositiveOffsetStartsTheBarsThatFarIntoThePlot)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor proc;
    ASSERT_TRUE (proc.slots().loadSample (0, writeLateTone (tmp.file ("tone.wav"), 0.0, 300.0)));
    proc.setParamValue ("off0", 200.0f);
    ASSERT_NEAR (proc.slots().getViewWindowMs(), 500.0, 0.01);

    // 200 of 500 ms: 40 % of the 214 columns, that is from column 85 on.
    const auto image = paintStrip (proc);
    for (int c = 0; c < 85; ++c)
        EXPECT_FALSE (barAt (image, c, 0)) << "column " << c;
    for (int c = 90; c < 105; ++c) // clear of the onset marker at column 85
        EXPECT_TRUE (barAt (image, c, -20)) << "column " << c;
}

TEST (SlotStripWave, ANegativeOffsetStartsAtTheLeftEdgeFromInsideTheSample)
{
    testaudio::TempFolder tmp;
    const auto file = writeLateTone (tmp.file ("late.wav"), 100.0, 500.0);

    // Without offset the first columns show the silence; 100 ms early they show the tone.
    for (const auto offset : { 0.0f, -100.0f })
    {
        SCOPED_TRACE (offset);
        OrrinthProcessor proc;
        ASSERT_TRUE (proc.slots().loadSample (0, file));
        proc.setParamValue ("off0", offset);
        const auto image = paintStrip (proc);
        for (int c = 2; c < 9; ++c)
        {
            EXPECT_TRUE (barAt (image, c, 0)) << "column " << c;
            EXPECT_EQ (barAt (image, c, -20), offset < 0.0f) << "column " << c;
        }
    }
}

TEST (SlotStripWave, TheNoteBadgeIsWhiteForANoteAndGreyWhenUnpitched)
{
    testaudio::TempFolder tmp;
    juce::Random random (5);
    juce::AudioBuffer<float> noise (1, 13230);
    for (int i = 0; i < noise.getNumSamples(); ++i)
        noise.setSample (0, i, 0.6f * (random.nextFloat() * 2.0f - 1.0f) * std::exp (-(float) i / 4000.0f));
    const auto noiseFile = tmp.file ("hiss.wav");
    ASSERT_TRUE (testaudio::writeAudioFile (noiseFile, noise, 44100.0));

    // Text-white pixels in the band at the top of the box where the badge sits, right of the
    // onset marker and left of the clear button.
    const auto whiteInBadgeBand = [] (const juce::Image& image)
    {
        int n = 0;
        for (int y = 62; y < 74; ++y)
            for (int x = 120; x < 224; ++x)
            {
                const auto p = image.getPixelAt (x, y);
                n += p.getRed() > 220 && p.getGreen() > 220 && p.getBlue() > 210 ? 1 : 0;
            }
        return n;
    };

    const struct { juce::File file; const char* note; bool white; } cases[] {
        { slottest::writeKick (tmp.file ("deep.wav"), 0.4), "A0", true },
        { noiseFile, "unpitched", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        OrrinthProcessor proc;
        ASSERT_TRUE (proc.slots().loadSample (0, c.file));
        ASSERT_EQ (proc.slots().getSlotPitchText (0), c.note);
        EXPECT_EQ (whiteInBadgeBand (paintStrip (proc)) > 0, c.white);
    }
}

// A muted layer reads as silent at a glance: its bars are dimmed, while MUTE stays as bright
// as on a playing layer; un-muting (by click or by the host) brings them back.
TEST (SlotStripWave, AMutedLayerIsDimmedButItsToggleIsNot)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor proc;
    ASSERT_TRUE (proc.slots().loadSample (0, writeLateTone (tmp.file ("tone.wav"), 0.0, 300.0)));
    const auto playing = paintStrip (proc);
    proc.setParamValue ("mute0", 1.0f);
    const auto muted = paintStrip (proc);

    const auto bar = juce::Point<int> (plotLeft + 100, plotMiddle - 20);
    ASSERT_TRUE (barAt (playing, 100, -20));
    EXPECT_LT (muted.getPixelAt (bar.x, bar.y).getBrightness(), playing.getPixelAt (bar.x, bar.y).getBrightness() * 0.6f);

    striptest::RecordingStrip strip (proc, 0);
    strip.setSize (254, 436);
    const auto toggle = strip.getMuteToggle().getBounds();
    const auto toggleArea = snapshot (strip, 1.0f).getClippedImage (toggle);
    proc.setParamValue ("mute0", 0.0f);
    const auto brightAgain = paintStrip (proc);
    EXPECT_TRUE (barAt (brightAgain, 100, -20));
    int brighter = 0;
    for (int y = 0; y < toggle.getHeight(); ++y)
        for (int x = 0; x < toggle.getWidth(); ++x)
            brighter += toggleArea.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_GT (brighter, 10) << "the MUTE toggle stays readable while muted";
}
