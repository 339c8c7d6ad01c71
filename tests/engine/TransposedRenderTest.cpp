// The renderers read transposed layers through the fast band-limited read; what they produce
// must stay within 1e-6 of full scale of the same render done with the scalar read. (Low filter
// corners in float amplify a last-bit difference at their input a thousandfold, so the effects
// are checked apart, on an untransposed layer whose reads are the same in every renderer.)
#include "plugin/PluginProcessor.h"
#include "engine/SampleReader.h"
#include "engine/SlotFX.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
constexpr float tolerance = 1e-6f;

juce::AudioBuffer<float> noise (int channels, int numSamples, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> u (-1.0f, 1.0f);
    juce::AudioBuffer<float> b (channels, numSamples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (c, i, u (rng));
    return b;
}

// readSample's rules, with the scalar band-limited read.
StereoValue referenceRead (const juce::AudioBuffer<float>& sample, double readIndex, double step)
{
    const auto* l = sample.getReadPointer (0);
    const auto* r = sample.getReadPointer (sample.getNumChannels() > 1 ? 1 : 0);
    const auto i0 = (int) readIndex;
    const auto frac = (float) (readIndex - i0);
    const StereoValue linear { l[i0] + frac * (l[i0 + 1] - l[i0]), r[i0] + frac * (r[i0 + 1] - r[i0]) };
    if (step <= 1.25)
        return linear;
    const auto s = readSincReference (sample, readIndex, step);
    if (step >= 1.5)
        return s;
    const auto mix = (float) ((step - 1.25) * 4);
    return { linear.left + (s.left - linear.left) * mix, linear.right + (s.right - linear.right) * mix };
}

// Slot 0 alone, played from a fresh hit at the given output rate with the scalar read: channel c
// of the result is (value * edgeGain) through the slot's effects, times envelope * mix squared.
juce::AudioBuffer<float> referenceRender (const OrrinthProcessor& proc, double rate, int numSamples)
{
    const auto& voice = proc.slots().audio (0);
    LayerParams lp;
    lp.baseStep = voice.sampleRate * proc.layers().tuneMultiplier (0) / rate;
    lp.outputRate = rate;
    lp.punchOn = true;
    lp.geom = proc.layers().computeLayerGeom (0);
    proc.layers().fillLayerShaping (lp, 0, rate);
    const auto mix = proc.param (SlotKey::mix, 0);
    SlotFX fx;
    fx.prepare (proc.params(), 0, rate, lp.gain);
    FXState state;

    juce::AudioBuffer<float> out (2, numSamples);
    out.clear();
    LayerRunner runner;
    double readIndex = 0, step = 0;
    float edgeGain = 0, envelope = 0;
    for (int i = 0; i < numSamples && proc.layers().layerStep (lp, runner, i, readIndex, edgeGain, envelope, step); ++i)
    {
        const auto v = referenceRead (voice.sample, readIndex, step);
        out.setSample (0, i, fx.process (state, 0, v.left * edgeGain) * (envelope * (mix * mix)));
        out.setSample (1, i, fx.process (state, 1, v.right * edgeGain) * (envelope * (mix * mix)));
    }
    return out;
}

// Slot 0 played live from a note-on at full velocity, in odd-sized blocks.
juce::AudioBuffer<float> liveRender (OrrinthProcessor& proc, double rate, int length)
{
    proc.prepareToPlay (rate, 512);
    juce::AudioBuffer<float> live (2, length);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
    for (int start = 0; start < length; start += 333)
    {
        const auto n = std::min (333, length - start);
        juce::AudioBuffer<float> block (2, n);
        proc.processBlock (block, midi);
        midi.clear();
        for (int ch = 0; ch < 2; ++ch)
            live.copyFrom (ch, start, block, ch, 0, n);
    }
    return live;
}

float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int numSamples)
{
    float worst = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            worst = std::max (worst, std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return worst;
}

struct Setting
{
    const char* id;
    float value;
};

struct Case
{
    const char* name;
    int channels;
    double sampleRate, hostRate;
    std::vector<Setting> settings;
};
} // namespace

TEST (TransposedRender, LiveAndOfflineMatchTheScalarRead)
{
    const Case cases[] = {
        { "octave up with a 12-semitone drop", 2, 44100.0, 44100.0, { { "tune0", 12.0f }, { "pdrp0", 12.0f } } },
        { "96 kHz a fifth up at 48 kHz, 24-semitone drop", 2, 96000.0, 48000.0, { { "tune0", 7.0f }, { "pdrp0", 24.0f }, { "pdrt0", 30.0f } } },
        { "crossfade speed, mono", 1, 44100.0, 48000.0, { { "tune0", 5.5f } } },
        { "reversed, trimmed, decaying, two octaves up", 2, 48000.0, 48000.0,
          { { "tune0", 24.0f }, { "rev0", 1.0f }, { "strt0", 10.0f }, { "end0", 80.0f }, { "dec0", 300.0f }, { "atk0", 3.0f } } },
        { "a fifth up, +6 dB, punch", 2, 44100.0, 48000.0, { { "tune0", 7.0f }, { "gain0", 6.0f }, { "punch", 0.7f } } },
    };

    for (const auto& c : cases)
    {
        OrrinthProcessor proc;
        proc.slots().placeAudio (0, noise (c.channels, 30000, 17u), c.sampleRate, "noise");
        proc.setParamValue ("master", 1.0f);
        for (const auto& s : c.settings)
            proc.setParamValue (s.id, s.value);

        constexpr int length = 12000;
        const auto expected = referenceRender (proc, c.hostRate, length);
        ASSERT_GT (expected.getMagnitude (0, length), 0.1f) << c.name;

        juce::AudioBuffer<float> offline (2, length);
        offline.clear();
        proc.layers().renderSlotStereoInto (offline, 0, c.hostRate);
        EXPECT_LE (maxDifference (offline, expected, length), tolerance) << c.name;

        // Live, compared up to where the cut-off fade (which the offline render lacks) begins.
        const auto live = liveRender (proc, c.hostRate, length);
        const auto compared = std::min (length, (int) proc.engine().fadeStart());
        ASSERT_GT (compared, 1000) << c.name;
        EXPECT_LE (maxDifference (live, expected, compared), tolerance) << c.name;
    }
}

// The live renderer runs a stereo layer's effect chain on both channels at once; its output must
// be bit for bit the offline renderer's, which runs the chain channel by channel.
TEST (TransposedRender, LiveStereoEffectChainIsTheOfflineOneExactly)
{
    OrrinthProcessor proc;
    proc.slots().placeAudio (0, noise (2, 30000, 23u), 44100.0, "noise");
    proc.setParamValue ("master", 1.0f);
    for (const auto& s : { Setting { "hp0", 80.0f }, Setting { "lp0", 8000.0f }, Setting { "eqlo0", 3.0f }, Setting { "eqmid0", -3.0f },
                           Setting { "eqhi0", 3.0f }, Setting { "drive0", 40.0f }, Setting { "clip0", 30.0f }, Setting { "dec0", 400.0f } })
        proc.setParamValue (s.id, s.value);

    constexpr int length = 12000;
    juce::AudioBuffer<float> offline (2, length);
    offline.clear();
    proc.layers().renderSlotStereoInto (offline, 0, 44100.0);
    const auto live = liveRender (proc, 44100.0, length);
    const auto compared = std::min (length, (int) proc.engine().fadeStart());
    ASSERT_GT (compared, 1000);
    ASSERT_GT (offline.getMagnitude (0, compared), 0.1f);
    EXPECT_EQ (maxDifference (live, offline, compared), 0.0f);
}
