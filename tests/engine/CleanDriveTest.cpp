// The clean engine's DRIVE and CLIP as a host hears them and as they cook: no aliases past the
// goals, driven and undriven layers in step, no click where they switch on or off mid-sound, and
// the cook what was heard. Through the real processor and its cook.
#include "AliasMeasure.h"
#include "EngineFixtures.h"
#include "engine/Engine.h"
#include "export/KickRender.h"
#include "params/EngineSetting.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

using namespace enginetest;

namespace
{
constexpr double pi = 3.141592653589793;

OrrinthProcessor& cleanInstance (OrrinthProcessor& proc)
{
    proc.startNewRecipe();
    EXPECT_EQ (engineKind (proc.params()), EngineKind::clean);
    proc.setParamValue ("mix0", 1.0f);
    proc.setParamValue ("master", 1.0f);
    return proc;
}

juce::AudioBuffer<float> heldSine (double hz, float level, int length, double rate)
{
    juce::AudioBuffer<float> b (2, length);
    for (int i = 0; i < length; ++i)
        for (int c = 0; c < 2; ++c)
            b.setSample (c, i, level * (float) std::sin (2 * pi * hz * i / rate));
    return b;
}

// Plays one hit in blocks of 512, calling change (processor, first sample) before each block.
juce::AudioBuffer<float> playChanging (OrrinthProcessor& proc, int total, double rate,
                                       const std::function<void (OrrinthProcessor&, int)>& change)
{
    constexpr int blockSize = 512;
    proc.prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> out (2, total), block (2, blockSize);
    for (int pos = 0; pos < total; pos += blockSize)
    {
        const auto n = std::min (blockSize, total - pos);
        block.setSize (2, n, false, false, true);
        juce::MidiBuffer midi;
        if (pos == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
        change (proc, pos);
        proc.processBlock (block, midi);
        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, pos, block, c, 0, n);
    }
    return out;
}

// The largest step from one sample to the next in [from, to) of channel 0.
float largestStep (const juce::AudioBuffer<float>& b, int from, int to)
{
    float worst = 0;
    for (int i = from + 1; i < to; ++i)
        worst = std::max (worst, std::abs (b.getSample (0, i) - b.getSample (0, i - 1)));
    return worst;
}
} // namespace

// A -1 dBFS sine layer played through DRIVE, CLIP or both at full: one second of the output,
// after the filters have settled, meets the alias goals at either rate.
TEST (CleanDrive, AliasesThroughPlaybackStayBelowTheGoal)
{
    struct Case { float drive, clip; int hz, rate; double goalDb; };
    const Case cases[] {
        { 100, 0, 5000, 44100, -60 }, { 0, 100, 5000, 44100, -60 }, { 100, 100, 5000, 44100, -60 },
        { 100, 0, 9000, 44100, -40 }, { 0, 100, 9000, 44100, -40 }, { 100, 100, 9000, 44100, -40 },
        { 100, 0, 5000, 48000, -60 }, { 0, 100, 5000, 48000, -60 }, { 100, 100, 5000, 48000, -60 },
        { 100, 0, 9000, 48000, -40 }, { 0, 100, 9000, 48000, -40 }, { 100, 100, 9000, 48000, -40 },
    };
    for (const auto& c : cases)
    {
        OrrinthProcessor proc;
        cleanInstance (proc);
        const int settle = 8192;
        placeSample (proc, 0, heldSine (c.hz, std::pow (10.0f, -1.0f / 20), settle + c.rate + settle, c.rate), c.rate);
        proc.setParamValue ("drive0", c.drive);
        proc.setParamValue ("clip0", c.clip);
        const auto late = proc.getLatencySamples();
        const auto out = play (proc, { { 0, 127 } }, late + settle + c.rate, 512, 2, c.rate);
        const auto db = aliasmeasure::worstAliasDb (out.getReadPointer (0, late + settle), c.hz, c.rate);
        std::cout << "DRIVE " << c.drive << " CLIP " << c.clip << " " << c.hz << " Hz at " << c.rate << " Hz: " << db << " dBc\n";
        EXPECT_LE (db, c.goalDb) << "DRIVE " << c.drive << " CLIP " << c.clip << ", " << c.hz << " Hz at " << c.rate << " Hz";
    }
}

// Two identical quiet kicks with a click, one through a little DRIVE (or CLIP), one untouched:
// their onsets and their sound line up within a tenth of a sample, and the engine's latency
// stays what it is without drive.
TEST (CleanDrive, DrivenAndUndrivenLayersStayAligned)
{
    juce::AudioBuffer<float> kick (2, 8000);
    for (int i = 0; i < kick.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            kick.setSample (c, i, 0.05f * (float) (std::sin (i * 0.01) * std::exp (-i / 3000.0) + std::exp (-i / 4.0) * std::cos (1.7 * i)));
    const auto render = [&] (const char* id, float value)
    {
        OrrinthProcessor proc;
        cleanInstance (proc);
        placeSample (proc, 0, kick, 44100.0);
        proc.setParamValue (id, value);
        EXPECT_EQ (proc.getLatencySamples(), Engine::latencyOf (EngineKind::clean));
        return play (proc, { { 0, 127 } }, 8000, 512);
    };
    const auto onset = [] (const juce::AudioBuffer<float>& b)
    {
        const auto peak = b.getMagnitude (0, 0, b.getNumSamples());
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (std::abs (b.getSample (0, i)) > 0.2f * peak)
                return i;
        return -1;
    };
    const auto plain = render ("drive0", 0.0f);
    for (const auto& [id, value] : { std::pair { "drive0", 2.0f }, { "clip0", 10.0f } })
    {
        const auto shaped = render (id, value);
        EXPECT_EQ (onset (shaped), onset (plain)) << id;
        // Where the two correlate best, to a fraction of a sample through the peak's parabola.
        const auto correlation = [&] (int lag)
        {
            double sum = 0;
            for (int i = 100; i < 7000; ++i)
                sum += (double) plain.getSample (0, i) * shaped.getSample (0, i + lag);
            return sum;
        };
        const auto before = correlation (-1), at = correlation (0), after = correlation (1);
        const auto offset = 0.5 * (before - after) / (before - 2 * at + after);
        std::cout << id << " " << value << ": the shaped layer sits " << offset << " samples off the plain one\n";
        EXPECT_LT (std::abs (offset), 0.1) << id;
    }
}

// DRIVE or CLIP switched on or off while a tone sounds, as a host's automation does at a block:
// the largest step from one sample to the next across the switch is no larger than where the
// same glide stops just short of the switch (at 1, still on), the glide's own steps.
TEST (CleanDrive, SwitchingDriveOrClipMidSoundDoesNotClick)
{
    constexpr double rate = 44100.0;
    constexpr int switchAt = 16384, total = 30000;
    const auto largestStepAcross = [&] (const char* id, float from, float to)
    {
        OrrinthProcessor proc;
        cleanInstance (proc);
        proc.setParamValue ("safety", 0.0f);
        placeSample (proc, 0, heldSine (60.0, 0.25f, total, rate), rate);
        const auto out = playChanging (proc, total, rate, [&] (OrrinthProcessor& p, int pos)
        {
            p.setParamValue (id, pos < switchAt ? from : to);
        });
        const auto heard = switchAt + proc.getLatencySamples();
        return largestStep (out, heard - 2000, heard + 4000);
    };
    struct Case { const char* id; float from, to; };
    for (const auto& c : { Case { "drive0", 0, 40 }, Case { "drive0", 40, 0 }, Case { "clip0", 0, 60 }, Case { "clip0", 60, 0 } })
    {
        const auto switching = largestStepAcross (c.id, c.from, c.to);
        const auto gliding = largestStepAcross (c.id, std::max (c.from, 1.0f), std::max (c.to, 1.0f));
        std::cout << c.id << " " << c.from << " -> " << c.to << ": largest step " << switching << ", " << gliding
                  << " where it stays on\n";
        EXPECT_LE (switching, 1.1f * gliding) << c.id << " " << c.from << " -> " << c.to;
    }
}

// A stack with drive, clip and filters on several layers: the cook writes exactly what was
// heard, its latency taken back.
TEST (CleanDrive, TheCookIsWhatWasHeardOnADrivenStack)
{
    constexpr double rate = 48000.0;
    OrrinthProcessor proc;
    cleanInstance (proc);
    placeSample (proc, 0, testaudioLikeKick(), rate);
    placeSample (proc, 1, heldSine (3000.0, 0.7f, 6000, rate), rate);
    placeSample (proc, 2, testaudioLikeKick(), 44100.0);
    proc.setParamValue ("drive0", 60.0f);
    proc.setParamValue ("clip1", 40.0f);
    proc.setParamValue ("lp1", 9000.0f);
    proc.setParamValue ("drive2", 20.0f);
    proc.setParamValue ("clip2", 20.0f);
    proc.setParamValue ("off2", 3.0f);
    const auto cooked = kickrender::render (proc.layers(), 3, rate, nullptr, false, false).mix;
    ASSERT_GT (cooked.getNumSamples(), 4000);
    const auto late = proc.getLatencySamples();
    const auto live = play (proc, { { 0, 127 } }, cooked.getNumSamples() + late, 512, 2, rate);
    // Up to where the cook's closing fade begins.
    const auto until = (int) proc.engine().fadeStart();
    float worst = 0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < until; ++i)
            worst = std::max (worst, std::abs (live.getSample (c, i + late) - cooked.getSample (c, i)));
    EXPECT_GT (cooked.getMagnitude (0, until), 0.3f);
    EXPECT_LE (worst, 1e-6f);
}
