// The editor opens at the size the user last gave it, when that fits the display.
#include "editor/theme/EditorScale.h"
#include "editor/window/EditorSizeMemory.h"
#include "editor/window/OrrinthEditor.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

// Remembered size and display area are passed in as plain values, so no window has to open and
// each row can stand for a different display.
TEST (EditorSizeMemory, OpensAtTheRememberedSizeOnlyWhenItFitsTheDisplay)
{
    using P = juce::Point<int>;
    using R = juce::Rectangle<int>;
    // The second and third rows fix the allowance for the frame: 1116 - 1100 leaves 16 pixels of
    // width and 1094 - 1046 leaves 48 of height. At 1093 one pixel is missing, so the remembered
    // size is dropped for the one a first opening would get. On the 700-pixel display that is 700
    // - 48 = 652 tall and 652 * 820 / 780 = 685 wide.
    const struct { const char* what; std::optional<P> remembered; std::optional<R> area; P expected; } cases[] {
        { "fits", P (1000, 951), R (0, 0, 1920, 1050), P (1000, 951) },
        { "fits exactly, with room for the window's title bar and border", P (1100, 1046), R (0, 0, 1116, 1094), P (1100, 1046) },
        { "no room left for the title bar", P (1100, 1046), R (0, 0, 1116, 1093), P (820, 780) },
        { "too tall for the display", P (1200, 1141), R (0, 0, 1920, 1050), P (820, 780) },
        { "too wide for the display", P (1000, 951), R (0, 0, 900, 1200), P (820, 780) },
        { "too tall on a small display", P (820, 780), R (0, 0, 1280, 700), P (685, 652) },
        { "below the limits", P (400, 380), R (0, 0, 1920, 1050), P (820, 780) },
        { "above the limits", P (2000, 1902), R (0, 0, 3840, 2100), P (820, 780) },
        { "nothing remembered", std::nullopt, R (0, 0, 1920, 1050), P (820, 780) },
        { "no display", P (1000, 951), std::nullopt, P (820, 780) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (EditorSizeMemory::openingSize (c.remembered, c.area), c.expected) << c.what;
}

TEST (EditorSizeMemory, ANewEditorOpensAtTheSizeTheUserLastGave)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr || display->userArea.getHeight() < 700)
        GTEST_SKIP() << "needs a display at least 700 pixels tall";
    const auto area = display->userArea;
    // A file left by an earlier run would count as the user's choice, so it goes before the first
    // editor is built.
    EditorSizeMemory::file().deleteFile();

    OrrinthProcessor p;
    // Two editors live one after the other: the inner scope destroys the resized one before the
    // second is built, so the size has to be carried over by something that outlives the window.
    const auto reopened = [&p] (juce::Point<int> resizeTo) {
        {
            OrrinthEditor editor (p);
            editor.setSize (resizeTo.x, resizeTo.y); // as the corner resizer does
        }
        OrrinthEditor editor (p);
        return juce::Point<int> (editor.getWidth(), editor.getHeight());
    };

    // The first editor opens at the designed size and writes nothing until it is resized.
    {
        OrrinthEditor editor (p);
        EXPECT_EQ (juce::Point<int> (editor.getWidth(), editor.getHeight()), editorscale::openingSize (area));
    }
    EXPECT_FALSE (EditorSizeMemory::file().existsAsFile());

    EXPECT_EQ (reopened ({ 700, 666 }), juce::Point<int> (700, 666));
    EXPECT_TRUE (EditorSizeMemory::file().existsAsFile());

    // Larger than the display: the designed opening size instead, the choice still kept.
    const juce::Point<int> tooLarge (area.getWidth() + 10, area.getHeight() + 10);
    EXPECT_EQ (reopened (tooLarge), editorscale::openingSize (area));
}
