// How notes play the stack: velocity per layer, CHROMATIC notes and the pitch wheel, humanize
// and the gate, on real layers decoded from files, played block by block as a host does.
#include "EngineFixtures.h"
#include "SlotTestSupport.h"
#include "TestAudio.h"
#include "analysis/OnsetDetection.h"
#include "analysis/PitchDetection.h"
#include "engine/NoteRules.h"

#include <gtest/gtest.h>

#include <optional>

using namespace enginetest;
using M = juce::MidiMessage;

namespace
{
constexpr int length = 22050;

// One layer in the Base slot: a decaying 55 Hz sine, or a bright kick for the tone.
struct OneLayer
{
    explicit OneLayer (bool bright = false)
    {
        const auto file = tmp.file ("layer.wav");
        if (bright)
            EXPECT_TRUE (testaudio::writeAudioFile (file, testaudio::clickBurst (0.5f), 44100.0));
        else
            slottest::writeKick (file, 0.5);
        EXPECT_TRUE (proc.loadSampleIntoSlot (0, file));
    }
    void set (const juce::String& id, float value) { proc.setParamValue (id, value); }
    juce::AudioBuffer<float> play (const std::vector<Event>& events, int total = length, int block = 512)
    {
        return playEvents (proc, events, total, block);
    }
    testaudio::TempFolder tmp;
    OrrinthProcessor proc;
};

float peak (const juce::AudioBuffer<float>& b) { return b.getMagnitude (0, 0, b.getNumSamples()); }

// The energy of the sample-to-sample differences against the whole: how bright a sound is.
double brightness (const juce::AudioBuffer<float>& b)
{
    double diff = 0.0, all = 0.0;
    for (int i = 1; i < b.getNumSamples(); ++i)
    {
        const auto d = b.getSample (0, i) - b.getSample (0, i - 1);
        diff += d * d;
        all += b.getSample (0, i) * b.getSample (0, i);
    }
    return all > 0.0 ? diff / all : 0.0;
}

double pitchOf (const juce::AudioBuffer<float>& b)
{
    SlotAnalysis a;
    detectPitch (b, 44100.0, detectOnset (b), a);
    return a.pitchHz;
}

bool same (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (c, i) != b.getSample (c, i))
                return false;
    return true;
}
} // namespace

// A layer's level against the same hit at full velocity with every setting at its default.
TEST (NotePlay, VelocityTableOnARealLayer)
{
    const auto full = peak (OneLayer().play ({ { 0, M::noteOn (1, 36, (juce::uint8) 127) } }));
    ASSERT_GT (full, 0.1f);
    struct Case
    {
        const char* what;
        float sens, low, high, fade;
        int velocity;
        float expected; // against full
    };
    const Case cases[] {
        { "defaults: linear in velocity", 100, 1, 127, 0, 64, 64 / 127.0f },
        { "no sensitivity: every velocity at full level", 0, 1, 127, 0, 1, 1.0f },
        { "half sensitivity", 50, 1, 127, 0, 64, 0.5f + 0.5f * 64 / 127.0f },
        { "below the range: silent", 100, 100, 127, 0, 99, 0.0f },
        { "at the range's low edge", 100, 100, 127, 0, 100, 100 / 127.0f },
        { "above the range: silent", 100, 1, 90, 0, 91, 0.0f },
        { "low above high: never plays", 100, 100, 50, 0, 75, 0.0f },
        { "low above high, at full velocity too", 100, 100, 50, 0, 127, 0.0f },
        { "the fade's first step", 100, 60, 127, 20, 60, 60 / 127.0f / 21.0f },
        { "half way into the fade", 100, 60, 127, 20, 70, 70 / 127.0f * 11.0f / 21.0f },
        { "past the fade", 100, 60, 127, 20, 80, 80 / 127.0f },
        { "the top of the scale never fades", 100, 60, 127, 20, 127, 1.0f },
        { "the top edge fades too", 0, 1, 100, 9, 100, 0.1f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OneLayer layer;
        layer.set ("vsens0", c.sens);
        layer.set ("vlo0", c.low);
        layer.set ("vhi0", c.high);
        layer.set ("vfade0", c.fade);
        const auto out = layer.play ({ { 0, M::noteOn (1, 36, (juce::uint8) c.velocity) } });
        EXPECT_NEAR (peak (out) / full, c.expected, 1e-4f);
    }

    // Velocity to tone: a soft note closes the low-pass; a full one is untouched.
    OneLayer plain (true), toned (true);
    toned.set ("vsens0", 0.0f);
    plain.set ("vsens0", 0.0f);
    toned.set ("vtone0", 4.0f);
    EXPECT_TRUE (same (plain.play ({ { 0, M::noteOn (1, 36, (juce::uint8) 127) } }),
                       toned.play ({ { 0, M::noteOn (1, 36, (juce::uint8) 127) } })));
    const auto open = brightness (plain.play ({ { 0, M::noteOn (1, 36, (juce::uint8) 1) } }));
    const auto closed = brightness (toned.play ({ { 0, M::noteOn (1, 36, (juce::uint8) 1) } }));
    EXPECT_LT (closed, open * 0.3) << "four octaves down from 20 kHz: 1.25 kHz under a 4.5 kHz click";
}

// CHROMATIC: an octave up doubles the detected pitch; notes past +-24 are held there; the
// wheel bends by up to 2 semitones. ONE-SHOT plays every note as the root.
TEST (NotePlay, ChromaticNotesTransposeTheStack)
{
    // Each hit from a fresh instance, so no state carries from one to the next.
    const auto hit = [] (bool chromatic, int note, float root = 36.0f, std::optional<int> wheel = {})
    {
        OneLayer layer;
        layer.set ("notemode", chromatic ? 1.0f : 0.0f);
        layer.set ("root", root);
        std::vector<Event> events;
        if (wheel)
            events.push_back ({ 0, M::pitchWheel (1, *wheel) });
        events.push_back ({ 0, M::noteOn (1, note, (juce::uint8) 127) });
        return layer.play (events);
    };
    const auto root = hit (false, 36);
    EXPECT_TRUE (same (root, hit (false, 60))) << "ONE-SHOT plays every note as the root";
    const auto rootHz = pitchOf (root);
    ASSERT_NEAR (rootHz, 55.0, 1.0);

    EXPECT_TRUE (same (root, hit (true, 36))) << "the root plays as ONE-SHOT does";
    EXPECT_NEAR (pitchOf (hit (true, 48)) / rootHz, 2.0, 0.03);
    EXPECT_NEAR (pitchOf (hit (true, 24)) / rootHz, 0.5, 0.03);
    EXPECT_TRUE (same (hit (true, 60), hit (true, 127))) << "+91 is held at +24";
    EXPECT_TRUE (same (hit (true, 0, 127.0f), hit (true, 103, 127.0f))) << "-127 is held at -24";

    // The wheel at its ends: two semitones either way; ONE-SHOT ignores it.
    EXPECT_NEAR (pitchOf (hit (true, 36, 36.0f, 16383)) / rootHz, std::exp2 (2.0 / 12.0), 0.03);
    EXPECT_NEAR (pitchOf (hit (true, 36, 36.0f, 0)) / rootHz, std::exp2 (-2.0 / 12.0), 0.03);
    EXPECT_TRUE (same (root, hit (false, 36, 36.0f, 16383)));
}

// Humanize: the same seed and notes render the same; another seed differs, within the amounts.
TEST (NotePlay, HumanizeRepeatsWithItsSeedAndStaysWithinItsAmounts)
{
    const std::vector<Event> notes { { 0, M::noteOn (1, 36, (juce::uint8) 127) }, { 11025, M::noteOn (1, 36, (juce::uint8) 127) } };
    const auto render = [&] (bool on, float seed)
    {
        OneLayer layer;
        layer.set ("human", on ? 1.0f : 0.0f);
        layer.set ("hlevel", 3.0f);
        layer.set ("hstart", 2.0f);
        layer.set ("htune", 20.0f);
        layer.set ("hseed", seed);
        return layer.play (notes, 2 * 11025);
    };
    const auto plain = render (false, 1), a = render (true, 7), again = render (true, 7), other = render (true, 8);
    EXPECT_TRUE (same (a, again));
    EXPECT_FALSE (same (a, other));
    EXPECT_FALSE (same (a, plain));
    for (const auto* take : { &a, &other })
        for (const auto start : { 0, 11025 })
        {
            const auto hit = take->getMagnitude (0, start, 11025);
            const auto ref = plain.getMagnitude (0, start, 11025);
            EXPECT_LE (std::abs (juce::Decibels::gainToDecibels (hit / ref)), 3.2f) << start;
        }
    EXPECT_EQ (noterules::humanize (OneLayer().proc.layers().params(), 0, 99).gain, 1.0f) << "off by default";
}

// The gate: a note-off fades the hit over the release and leaves silence, with no sample step
// larger than the retrigger's 4 ms fade makes at the same place; other notes' offs are ignored.
TEST (NotePlay, TheGateFadesTheHitOnItsNoteOff)
{
    const auto on = M::noteOn (1, 40, (juce::uint8) 127);
    const auto off = M::noteOff (1, 40);
    OneLayer plain;
    const auto held = plain.play ({ { 0, on } });
    EXPECT_TRUE (same (held, plain.play ({ { 0, on }, { 4410, off } }))) << "no gate: note-offs are ignored";

    OneLayer gated;
    gated.set ("gate", 1.0f);
    gated.set ("gaterel", 30.0f);
    EXPECT_TRUE (same (held, gated.play ({ { 0, on }, { 4410, M::noteOff (1, 41) }, { 5000, M::noteOff (1, 39) } })))
        << "offs of other notes";
    OneLayer fresh;
    fresh.set ("gate", 1.0f);
    EXPECT_EQ (peak (fresh.play ({ { 0, off }, { 100, M::noteOff (1, 0) } })), 0.0f) << "offs without an on";
    const auto cut = gated.play ({ { 0, on }, { 4410, off } });
    const auto releaseEnd = 4410 + (int) std::ceil (44100 * 0.030) + 1;
    EXPECT_EQ (cut.getMagnitude (0, releaseEnd, length - releaseEnd), 0.0f);
    EXPECT_GT (cut.getMagnitude (0, 4410, 100), 0.05f) << "the release fades, it does not stop";

    // Presses are counted per note and an off ends the oldest: the first of two presses on one
    // note lets go without cutting the second's hit, also when it comes at the second's very
    // sample, right behind it; the second's own off then ends it. A press let go at its own
    // sample still fades over the release rather than vanish.
    const auto playGated = [] (const std::vector<Event>& events)
    {
        OneLayer layer;
        layer.set ("gate", 1.0f);
        layer.set ("gaterel", 30.0f);
        return layer.play (events);
    };
    const auto twice = playGated ({ { 0, on }, { 1000, on } });
    struct Row
    {
        const char* what;
        std::vector<Event> events;
        bool sameAsTwice;
    };
    const Row rows[] {
        { "the first press lets go after the second", { { 0, on }, { 1000, on }, { 1010, off } }, true },
        { "the first press lets go at the second's sample", { { 0, on }, { 1000, on }, { 1000, off } }, true },
        { "the second press lets go too", { { 0, on }, { 1000, on }, { 1010, off }, { 4410, off } }, false },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        const auto out = playGated (r.events);
        EXPECT_EQ (same (twice, out), r.sameAsTwice);
        EXPECT_GT (out.getMagnitude (0, 1000, 2000), 0.05f) << "the second hit sounds";
        if (! r.sameAsTwice)
        {
            EXPECT_EQ (out.getMagnitude (0, releaseEnd, length - releaseEnd), 0.0f);
        }
    }
    const auto instant = playGated ({ { 0, on }, { 0, off } });
    EXPECT_GT (instant.getMagnitude (0, 0, 100), 0.05f) << "let go at its own sample: the release";
    EXPECT_EQ (instant.getMagnitude (0, releaseEnd - 4410, 1000), 0.0f);

    const auto retrigger = gated.play ({ { 0, on }, { 4410, M::noteOn (1, 40, (juce::uint8) 1) } });
    const auto largestStep = [] (const juce::AudioBuffer<float>& b, int from, int to)
    {
        float largest = 0.0f;
        for (int i = from; i < to; ++i)
            largest = std::max (largest, std::abs (b.getSample (0, i) - b.getSample (0, i - 1)));
        return largest;
    };
    EXPECT_LE (largestStep (cut, 4410, releaseEnd + 10), largestStep (retrigger, 4410, 4410 + 180) + 1e-6f);
}
