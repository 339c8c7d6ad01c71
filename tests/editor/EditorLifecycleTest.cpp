#include "HostedPlugin.h"
#include "MessagePump.h"
#include "SlotTestSupport.h"
#include "TestAudio.h"
#include "editor/theme/EditorScale.h"
#include "editor/window/EditorSizeMemory.h"
#include "editor/window/OrrinthEditor.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

// The editor window on a real (virtual) display with the message loop running: opened,
// resized, left animating, and closed with work still outstanding, again and again.

TEST (EditorLifecycle, ClosingWithAnimationsFlashBroadcastAndDialogOutstandingLeavesNothingBehind)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor p;
    ASSERT_TRUE (p.slots().loadSample (0, slottest::writeKick (tmp.file ("kick.wav"), 0.3)));

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        juce::Component::SafePointer<OrrinthContent> content;
        {
            OrrinthEditor editor (p);
            content = &editor.getContent();
            editor.addToDesktop (0);
            editor.setVisible (true);
            pumpMessages (150);
            EXPECT_TRUE (content->getCauldronPage().getCauldron().isAnimating());

            editor.setSize (1000, 780);
            EXPECT_EQ (content->getBoundsInParent(), juce::Rectangle<int> (90, 0, 820, 780));
            pumpMessages (100);

            // Everything that can still call back after the window is gone: the smoke, the
            // cauldron, the flash, a change broadcast in flight and an open formula dialog.
            content->getCookButton().onClick();
            ASSERT_TRUE (content->getSmoke().isRunning());
            content->flash ("(!) still showing");
            p.sendChangeMessage();
            content->getSaveFormulaButton().onClick();
            ASSERT_NE (content->getFormulaChooser(), nullptr);
            pumpMessages (100 + 150 * round); // the smoke may or may not have swapped the pages
        }
        EXPECT_EQ (content, nullptr);
        p.sendChangeMessage();
        pumpMessages (200); // late timers and broadcasts must find nothing to call
    }
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 0);
}

TEST (HostRoad, Vst3EditorOpensResizesAnimatesAndClosesAgainAndAgain)
{
    auto plugin = loadBundle();
    ASSERT_NE (plugin.instance, nullptr);
    auto& p = *plugin.instance;
    ASSERT_TRUE (p.hasEditor());
    p.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> block (2, 512);
    const auto playSomeBlocks = [&p, &block]
    {
        for (int b = 0; b < 8; ++b)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
            block.clear();
            p.processBlock (block, midi);
        }
    };

    // The first window opens at the design size (the virtual display has room for it); each
    // later one at the size the previous one was given, while that fits the display.
    EditorSizeMemory::file().deleteFile();
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    std::optional<juce::Point<int>> lastGiven;

    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE (round);
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (p.getActiveEditor(), editor.get());
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessages (200);
        const auto expected = EditorSizeMemory::openingSize (lastGiven, display->userArea);
        EXPECT_EQ (juce::Point<int> (editor->getWidth(), editor->getHeight()), expected);
        if (round == 0)
        {
            EXPECT_EQ (expected, juce::Point<int> (820, 780));
        }

        playSomeBlocks(); // the cauldron flashes on every hit
        editor->setSize (editor->getWidth() + 100 * (round + 1), editor->getHeight() + 80 * (round + 1));
        pumpMessages (150);
        lastGiven = juce::Point<int> (editor->getWidth(), editor->getHeight());
        playSomeBlocks();
        pumpMessages (50 * round);

        editor.reset();
        EXPECT_EQ (p.getActiveEditor(), nullptr);
        pumpMessages (100);
    }
    p.releaseResources();
}
