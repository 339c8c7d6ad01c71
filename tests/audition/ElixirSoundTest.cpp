#include "PersistenceTestSupport.h"
#include "SlotTestSupport.h"
#include "TestAudio.h"
#include "audition/ElixirSound.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

// The elixir as the result page plays it: the file's own kick, at the output's rate, from the
// recipe kept with it; nothing for an elixir without one.

TEST (ElixirSound, PlaysTheElixirAsWrittenAtTheOutputsRate)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor p;
    p.prepareToPlay (44100.0, 512);
    ElixirSound sound;
    EXPECT_EQ (sound.of (p.cooked(), 44100.0), nullptr) << "nothing cooked yet";

    ASSERT_TRUE (p.slots().loadSample (0, slottest::writeKick (tmp.file ("kick.wav"), 0.4)));
    for (const auto mono : { false, true })
    {
        SCOPED_TRACE (mono ? "mono" : "stereo");
        ExportOptions options;
        options.mono = mono;
        ASSERT_TRUE (p.cook (options));
        const auto written = persisttest::readAudio (juce::File (p.cooked().elixirPath())).audio;
        p.setParamValue ("master", 0.2f); // the live recipe moves on; the elixir does not

        const auto kick = sound.of (p.cooked(), 44100.0);
        ASSERT_NE (kick, nullptr);
        EXPECT_LT (persisttest::largestDifference (*kick, written), 1.0e-5f);
        EXPECT_EQ (sound.of (p.cooked(), 44100.0), kick) << "kept for the next click";

        // At another output rate, the same kick rendered there.
        const auto at48 = sound.of (p.cooked(), 48000.0);
        ASSERT_NE (at48, nullptr);
        EXPECT_EQ (at48->getNumChannels(), mono ? 1 : 2);
        EXPECT_NEAR (at48->getNumSamples(), written.getNumSamples() * 48000.0 / 44100.0, 2.0);
        EXPECT_NEAR (kickrender::peakOf (*at48), kickrender::peakOf (written), 0.02f);
        p.setParamValue ("master", 1.0f);
    }

    p.cooked().present ("ELIXIR #9", p.cooked().elixirPath(), {});
    EXPECT_EQ (sound.of (p.cooked(), 44100.0), nullptr) << "a presented elixir keeps no recipe";
}
