#include "StripTestSupport.h"
#include "editor/OrrinthEditor.h"

#include <gtest/gtest.h>

// The status line says what happened where nothing else on screen does: a switch of the A/B
// comparison, a copy, and a tool that had nothing to work on.

TEST (StatusMessages, ComparisonAndIdleToolsSayWhatHappened)
{
    OrrinthProcessor p;
    OrrinthEditor editor (p);
    auto& content = editor.getContent();
    auto& page = content.getCauldronPage();
    const auto status = [&] { return content.getStatusLine().getText(); };

    striptest::click (content.getSideButton (1));
    EXPECT_EQ (status(), "switched to B");
    striptest::click (content.getCopyAToBButton());
    EXPECT_EQ (status(), "B is now a copy of A");
    striptest::click (content.getSideButton (0));
    EXPECT_EQ (status(), "switched to A");

    striptest::click (page.getFixPhaseButton());
    EXPECT_EQ (status(), "FIX PHASE: needs two layers");
    striptest::click (page.getTransmuteButton());
    EXPECT_EQ (status(), "TRANSMUTE: needs a layer");
}
