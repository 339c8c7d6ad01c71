// The clean engine as a host hears it and as it cooks: an untouched layer comes out as it went
// in (only the engine's latency later: the drive stage's delay and the safety limiter's
// look-ahead), the output stays under full scale, and the cook writes the level that was heard.
// Through the real processor, its cook and the file it writes.
#include "EngineFixtures.h"
#include "PersistenceTestSupport.h"
#include "TempHome.h"
#include "engine/TruePeakLimiter.h"
#include "audition/ElixirSound.h"
#include "export/KickRender.h"
#include "library/FormulaPreview.h"
#include "metering/TruePeakEstimator.h"
#include "params/EngineSetting.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace enginetest;

namespace
{
OrrinthProcessor& cleanInstance (OrrinthProcessor& proc)
{
    proc.startNewRecipe();
    EXPECT_EQ (engineKind (proc.params()), EngineKind::clean);
    return proc;
}

// A decaying sine at full level on both channels.
juce::AudioBuffer<float> loudLayer (double hz, double decaySamples, int length, double rate)
{
    juce::AudioBuffer<float> b (2, length);
    for (int i = 0; i < length; ++i)
        for (int c = 0; c < 2; ++c)
            b.setSample (c, i, 0.95f * (float) (std::sin (juce::MathConstants<double>::twoPi * hz * i / rate) * std::exp (-i / decaySamples)));
    return b;
}

float truePeakOf (const juce::AudioBuffer<float>& b)
{
    return TruePeakEstimator::peakOf (b.getArrayOfReadPointers(), b.getNumChannels(), b.getNumSamples());
}

float dB (float gain) { return juce::Decibels::gainToDecibels (gain, -200.0f); }
} // namespace

TEST (CleanEngine, AnUntouchedLayerComesOutAsItWentInOnlyLater)
{
    for (const double rate : { 44100.0, 48000.0 })
        for (const int block : { 64, 512 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (block));
            OrrinthProcessor proc;
            cleanInstance (proc);
            const auto kick = testaudioLikeKick();
            placeSample (proc, 0, kick, rate);
            proc.setParamValue ("mix0", 1.0f);
            proc.setParamValue ("master", 1.0f);
            const auto late = Engine::latencyOf (EngineKind::clean);

            const auto out = play (proc, { { 0, 127 } }, kick.getNumSamples() + late, block, 2, rate);
            EXPECT_EQ (proc.getLatencySamples(), late);
            EXPECT_EQ (out.getMagnitude (0, late), 0.0f);
            // Up to where the length ruling's closing fade begins, every sample is the layer's own.
            const auto untilFade = (int) proc.engine().fadeStart();
            ASSERT_GT (untilFade, kick.getNumSamples() / 2);
            int differing = 0;
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < untilFade; ++i)
                    differing += out.getSample (c, i + late) != kick.getSample (c, i) ? 1 : 0;
            EXPECT_EQ (differing, 0);
        }
}

TEST (CleanEngine, TheCookWritesTheLevelThatWasHeardWithinFullScale)
{
    // Three full-level layers at their default mixes and master: their sum goes well over full
    // scale, as stacked real kicks do.
    TempHome home;
    constexpr double rate = 44100.0;
    const auto stack = [] (OrrinthProcessor& proc)
    {
        placeSample (proc, 0, loudLayer (55.0, 9000.0, 30000, rate), rate);
        placeSample (proc, 1, loudLayer (140.0, 3000.0, 12000, rate), rate);
        placeSample (proc, 2, loudLayer (2500.0, 400.0, 3000, rate), rate);
    };
    ExportOptions floatFile;
    floatFile.depth = ExportOptions::Depth::float32;

    struct Heard
    {
        float livePeak, liveTruePeak, cookedPeak;
    };
    const auto hearAndCook = [&] (bool clean)
    {
        OrrinthProcessor proc;
        if (clean)
            cleanInstance (proc);
        stack (proc);
        const auto length = kickrender::lengthFor (proc.layers(), rate);
        const auto live = play (proc, { { 0, 127 } }, length + proc.getLatencySamples(), 512, 2, rate);
        EXPECT_TRUE (proc.cook (floatFile)) << proc.cooked().statusMessage();
        const auto cooked = persisttest::readAudio (juce::File (proc.cooked().elixirPath())).audio;
        EXPECT_EQ (cooked.getNumSamples(), length);
        return Heard { live.getMagnitude (0, live.getNumSamples()), truePeakOf (live), cooked.getMagnitude (0, cooked.getNumSamples()) };
    };

    // The designed engine clips live and cooks by its peak rule, as it always has.
    const auto designed = hearAndCook (false);
    EXPECT_GT (designed.livePeak, 1.4f);
    EXPECT_NEAR (designed.cookedPeak, 0.95f, 1e-4f);

    // The clean engine holds the live output under the ceiling and cooks it at that level.
    const auto clean = hearAndCook (true);
    EXPECT_LE (dB (clean.liveTruePeak), TruePeakLimiter::defaultCeilingDb + 0.02f);
    EXPECT_GT (dB (clean.liveTruePeak), TruePeakLimiter::defaultCeilingDb - 0.2f);
    EXPECT_LT (clean.livePeak, 1.0f);
    EXPECT_NEAR (dB (clean.cookedPeak), dB (clean.livePeak), 0.1f);

    for (const auto& [name, heard] : { std::pair { "designed", designed }, { "clean", clean } })
        std::cout << name << " engine, three full-level layers: live " << juce::String (dB (heard.liveTruePeak), 2) << " dBTP ("
                  << juce::String (dB (heard.livePeak), 2) << " dBFS sample peak), cooked " << juce::String (dB (heard.cookedPeak), 2)
                  << " dBFS\n";
}

TEST (CleanEngine, StemsTakeTheMixsLimitingAndStillSumToIt)
{
    constexpr double rate = 48000.0;
    OrrinthProcessor proc;
    cleanInstance (proc);
    placeSample (proc, 0, loudLayer (50.0, 9000.0, 20000, rate), rate);
    placeSample (proc, 1, loudLayer (90.0, 3000.0, 12000, rate), rate);
    placeSample (proc, 2, loudLayer (3000.0, 500.0, 3000, rate), rate);

    const auto r = kickrender::render (proc.layers(), proc.getActiveSlots(), rate, nullptr, true, false);
    ASSERT_EQ (r.stems.size(), 3u);
    EXPECT_LE (dB (truePeakOf (r.mix)), TruePeakLimiter::defaultCeilingDb + 0.02f);
    float worst = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < r.mix.getNumSamples(); ++i)
        {
            float sum = 0.0f;
            for (const auto& stem : r.stems)
                sum += stem.getSample (c, i);
            worst = std::max (worst, std::abs (sum - r.mix.getSample (c, i)));
        }
    EXPECT_LT (worst, 1e-6f);
}

TEST (CleanEngine, ThePreviewsOfAFormulaAndOfTheElixirAreTheCookedKick)
{
    // A clean recipe the limiter holds: the formula list's preview and the result page's sound
    // play what the cook wrote, at its level (the designed engine's peak rule does not apply).
    TempHome home;
    constexpr double rate = 44100.0;
    OrrinthProcessor proc;
    cleanInstance (proc);
    proc.prepareToPlay (rate, 512);
    placeSample (proc, 0, loudLayer (55.0, 9000.0, 20000, rate), rate);
    placeSample (proc, 1, loudLayer (140.0, 3000.0, 12000, rate), rate);
    const auto formula = home.dir.getChildFile ("Loud.kickformula");
    ASSERT_TRUE (proc.saveFormula (formula));

    ExportOptions floatFile;
    floatFile.depth = ExportOptions::Depth::float32;
    ASSERT_TRUE (proc.cook (floatFile));
    const auto cooked = persisttest::readAudio (juce::File (proc.cooked().elixirPath())).audio;
    ASSERT_GT (cooked.getMagnitude (0, cooked.getNumSamples()), 0.95f) << "above the designed cook's own ceiling";

    const auto preview = FormulaPreview::renderUncached (formula, rate);
    ASSERT_NE (preview, nullptr);
    EXPECT_LT (persisttest::largestDifference (*preview, cooked), 1.0e-6f);

    ElixirSound sound;
    const auto played = sound.of (proc.cooked(), rate);
    ASSERT_NE (played, nullptr);
    EXPECT_LT (persisttest::largestDifference (*played, cooked), 1.0e-6f);
}
