#include "DisplayPointer.h"
#include "MessagePump.h"
#include "PersistenceTestSupport.h"
#include "ShownEditor.h"
#include "SlotTestSupport.h"
#include "StripTestSupport.h"
#include "TestAudio.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

// What the window plays when it is asked to (clicked with the display's own pointer, so the
// suite runs alone): the result page plays the elixir as it was written, whatever became of
// the live recipe; the cauldron plays the kick as AUDITION does.

namespace
{
// What the output plays over the next stretch, pulled in blocks as an audio device would.
juce::AudioBuffer<float> pull (OrrinthProcessor& p, int samples)
{
    juce::AudioBuffer<float> out (2, samples);
    juce::MidiBuffer midi;
    for (int at = 0; at < samples; at += 512)
    {
        const auto n = juce::jmin (512, samples - at);
        juce::AudioBuffer<float> block (2, n);
        block.clear();
        p.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, at, block, ch, 0, n);
    }
    return out;
}

void clickAt (DisplayPointer& pointer, juce::Component& c, juce::Point<int> at)
{
    pointer.moveTo (c, at);
    pointer.press();
    pointer.release();
    pumpMessages (50);
}
} // namespace

// A processor playing at 44.1 kHz with a kick in its first slot, and the display's pointer.
class ElixirPlaybackPointer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! pointer.isReady())
            GTEST_SKIP() << "needs a display";
        p.prepareToPlay (44100.0, 512);
        ASSERT_TRUE (p.slots().loadSample (0, slottest::writeKick (tmp.file ("kick.wav"), 0.4)));
    }

    DisplayPointer pointer;
    testaudio::TempFolder tmp;
    OrrinthProcessor p;
};

TEST_F (ElixirPlaybackPointer, TheResultPagePlaysTheElixirAsWrittenByClickSpaceAndAudition)
{
    ASSERT_TRUE (p.cook());
    const auto written = persisttest::readAudio (juce::File (p.cooked().elixirPath())).audio;
    const auto n = written.getNumSamples();
    ASSERT_GT (n, 0);

    ShownEditor shown (p);
    shown.content.showResult (true);
    pumpMessages (50);
    auto& page = shown.content.getResultPage();
    // The live recipe moved on since the cook: the page still plays what was written.
    p.setParamValue ("master", 0.25f);
    pull (p, 4096); // nothing pending

    clickAt (pointer, page, page.getWaveArea().getCentre());
    EXPECT_TRUE (p.kickPlayer().isPlaying()) << "a click on the wave plays the elixir";
    EXPECT_LT (persisttest::largestDifference (pull (p, n), written), 1.0e-5f);
    EXPECT_FALSE (page.isDragStarted());

    page.getSaveButton().grabKeyboardFocus(); // Space plays it wherever the focus is
    static_cast<juce::Component&> (shown.content).keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_TRUE (p.kickPlayer().isPlaying()) << "Space plays it";
    EXPECT_LT (persisttest::largestDifference (pull (p, n), written), 1.0e-5f);

    const auto hitsBefore = p.engine().triggerCount();
    striptest::click (shown.content.getAuditionButton());
    EXPECT_TRUE (p.kickPlayer().isPlaying()) << "AUDITION on the result page plays the elixir";
    EXPECT_LT (persisttest::largestDifference (pull (p, n), written), 1.0e-5f);
    EXPECT_EQ (p.engine().triggerCount(), hitsBefore) << "and not the live recipe";
}

TEST_F (ElixirPlaybackPointer, TheCauldronPlaysTheKickWhenClickedAndSaysSo)
{
    ShownEditor shown (p);
    auto& cauldron = shown.content.getCauldronPage().getCauldron();
    pull (p, 4096);

    auto* tips = dynamic_cast<juce::TooltipClient*> (&cauldron);
    ASSERT_NE (tips, nullptr);
    EXPECT_TRUE (tips->getTooltip().containsIgnoreCase ("click")) << tips->getTooltip();

    const auto hitsBefore = p.engine().triggerCount();
    clickAt (pointer, cauldron, cauldron.getLocalBounds().getCentre());
    const auto heard = pull (p, 8192);
    EXPECT_EQ (p.engine().triggerCount(), hitsBefore + 1);
    EXPECT_GT (heard.getMagnitude (0, 0, heard.getNumSamples()), 0.05f);

    // Beside the vessel, in the empty corner, a click plays nothing.
    clickAt (pointer, cauldron, { 2, 2 });
    pull (p, 4096);
    EXPECT_EQ (p.engine().triggerCount(), hitsBefore + 1);
}
