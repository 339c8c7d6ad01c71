#include "ShownEditor.h"
#include "StripTestSupport.h"
#include "editor/cauldron/CauldronPage.h"

#include <gtest/gtest.h>

// A strip's OUT, in the real editor on the virtual display: where the processor offers the
// slots' own outputs, a click steps the layer's route MAIN, OWN, BOTH as one undo step each,
// and the word follows the parameter however it changes; without those outputs OUT is not shown.
TEST (StripOutButton, StepsTheRouteAndFollowsTheParameter)
{
    OrrinthProcessor p (OrrinthProcessor::SlotBuses::offered);
    ShownEditor shown (p);
    auto& strip = *shown.content.getCauldronPage().getStrip (1);
    auto& out = strip.getOutButton();
    ASSERT_TRUE (out.isShowing());
    EXPECT_EQ (out.getButtonText(), "MAIN");
    EXPECT_TRUE (out.getTooltip().startsWith ("CORE out: plays in the main mix")) << out.getTooltip();
    // Inside the strip's left half, clear of INVERT and its diamond.
    EXPECT_GE (out.getX(), strip.getInvertToggle().getRight());
    EXPECT_LE (out.getRight(), strip.getWidth() / 2);
    EXPECT_GE (out.getWidth(), juce::roundToInt (out.getLookAndFeel().getTextButtonFont (out, out.getHeight()).getStringWidthFloat ("BOTH")));

    for (const auto& [word, value] : { std::pair { "OWN", 1.0f }, { "BOTH", 2.0f }, { "MAIN", 0.0f } })
    {
        striptest::click (out);
        pumpMessages (3);
        EXPECT_EQ (p.param (SlotKey::out, 1), value) << word;
        EXPECT_EQ (out.getButtonText(), word);
        EXPECT_TRUE (p.history().canUndo());
    }
    EXPECT_TRUE (p.undo());
    pumpMessages (3);
    EXPECT_EQ (p.param (SlotKey::out, 1), 2.0f);
    EXPECT_EQ (out.getButtonText(), "BOTH");

    p.setParamValue ("out1", 1.0f);
    pumpMessages (3);
    EXPECT_EQ (out.getButtonText(), "OWN");
    EXPECT_NE (out.getTooltip().indexOf ("its own output, CORE, and not in the main mix"), -1) << out.getTooltip();

    strip.showFace (strip::Face::shaping);
    EXPECT_FALSE (out.isVisible());
    strip.showFace (strip::Face::mix);
    EXPECT_TRUE (out.isVisible());
}

TEST (StripOutButton, NotShownWithoutOutputsOfTheSlots)
{
    OrrinthProcessor p;
    ShownEditor shown (p);
    for (int slot = 0; slot < minActiveSlots; ++slot)
        EXPECT_FALSE (shown.content.getCauldronPage().getStrip (slot)->getOutButton().isVisible()) << slot;
}
