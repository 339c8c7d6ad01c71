#include "MessagePump.h"
#include "SlotTestSupport.h"
#include "TestAudio.h"
#include "editor/pages/ResultPage.h"
#include "editor/theme/FocusMarks.h"
#include "editor/window/FormulaDialogs.h"
#include "editor/window/OrrinthEditor.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>

// SAVE FORMULA and SAVE WAV force their extension after the save dialog has judged the typed
// name; when the forced name already exists they ask, in a real alert window, before replacing
// it. Each dialog is answered every way: replace by click or by its key, keep by click or by
// Return (the safe default), and the window closed meanwhile.

namespace
{
enum class Answer
{
    replace,
    replaceKey,
    keep,
    returnKey,
    closeWindow
};
const Answer everyAnswer[] { Answer::replace, Answer::replaceKey, Answer::keep, Answer::returnKey, Answer::closeWindow };

const char* describe (Answer a)
{
    const char* names[] { "replace", "R pressed", "keep", "Return pressed", "window closed while asking" };
    return names[(int) a];
}

bool replaces (Answer a) { return a == Answer::replace || a == Answer::replaceKey; }

const juce::String older ("an older file the user never chose");

// Answers the open question as the user would: a click on its button, or the window closing;
// its keys go straight to the question's window here, whatever holds the focus (the test of
// Return where the focus is comes last).
template <typename CloseWindow>
void answer (ReplaceQuestion& question, Answer a, CloseWindow&& closeWindow)
{
    ASSERT_NE (question.getWindow(), nullptr);
    auto& window = *question.getWindow();
    if (a == Answer::closeWindow)
        closeWindow();
    else if (a == Answer::returnKey || a == Answer::replaceKey)
        static_cast<juce::Component&> (window).keyPressed (a == Answer::returnKey ? juce::KeyPress (juce::KeyPress::returnKey) : juce::KeyPress ('r'));
    else
        window.triggerButtonClick (a == Answer::replace ? "REPLACE" : "CANCEL");
    pumpMessages (100);
}
} // namespace

TEST (ReplaceQuestion, SaveFormulaAsksBeforeItsForcedNameReplacesAFile)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor proc;
    const auto target = tmp.file ("Kick.kickformula");
    for (const auto a : everyAnswer)
    {
        SCOPED_TRACE (describe (a));
        ASSERT_TRUE (target.replaceWithText (older));
        auto editor = std::make_unique<OrrinthEditor> (proc);
        auto& content = editor->getContent();
        content.flash ("before");

        formuladialogs::saveChosen (&content, tmp.file ("Kick.v2"));
        EXPECT_EQ (target.loadFileAsString(), older) << "nothing is written before the answer";
        answer (content.getReplaceQuestion(), a, [&] { editor.reset(); });

        EXPECT_EQ (target.loadFileAsString() == older, ! replaces (a));
        EXPECT_FALSE (tmp.file ("Kick.v2").exists());
        if (editor != nullptr)
        {
            EXPECT_EQ (editor->getContent().getStatusLine().getText(),
                       replaces (a) ? "formula sealed: Kick" : "nothing saved: Kick.kickformula is kept as it was");
        }
    }

    // No question where nothing would be replaced, or where the dialog itself already warned.
    OrrinthEditor editor (proc);
    for (const auto& chosen : { tmp.file ("Fresh.v2"), target })
    {
        formuladialogs::saveChosen (&editor.getContent(), chosen);
        EXPECT_EQ (editor.getContent().getReplaceQuestion().getWindow(), nullptr);
    }
    EXPECT_TRUE (tmp.file ("Fresh.kickformula").existsAsFile());
}

TEST (ReplaceQuestion, SaveWavAsksBeforeItsForcedNameReplacesAFile)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor proc;
    ASSERT_TRUE (proc.slots().loadSample (0, slottest::writeKick (tmp.file ("kick.wav"), 0.4)));
    ASSERT_TRUE (proc.cook());
    const auto elixir = juce::File (proc.cooked().elixirPath());
    const auto target = tmp.file ("mine.wav");

    for (const auto a : everyAnswer)
    {
        SCOPED_TRACE (describe (a));
        ASSERT_TRUE (target.replaceWithText (older));
        juce::StringArray messages;
        auto page = std::make_unique<ResultPage> (proc, [] {});
        page->onMessage = [&messages] (const juce::String& m) { messages.add (m); };

        ResultPage::saveDialogReturned (page.get(), tmp.file ("mine.aif"));
        EXPECT_EQ (target.loadFileAsString(), older);
        answer (page->getReplaceQuestion(), a, [&] { page.reset(); });

        juce::MemoryBlock written, cooked;
        target.loadFileAsData (written);
        elixir.loadFileAsData (cooked);
        EXPECT_EQ (written == cooked, replaces (a));
        EXPECT_EQ (target.loadFileAsString() == older, ! replaces (a));
        const auto expected = a == Answer::closeWindow ? juce::StringArray()
                              : replaces (a)           ? juce::StringArray ("kick saved: mine.wav")
                                                       : juce::StringArray ("nothing saved: mine.wav is kept as it was");
        EXPECT_EQ (messages, expected);
    }
}

// Return as the keyboard gives it: the question shown in a window on the display, over an
// editor on screen, the key handed to whatever holds the focus then, through its window's peer.
// Both dialogs keep the file, and the status line says so.
TEST (ReplaceQuestionKeys, ReturnToTheFocusedAnswerKeepsTheFile)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor proc;
    ASSERT_TRUE (proc.slots().loadSample (0, slottest::writeKick (tmp.file ("kick.wav"), 0.4)));
    ASSERT_TRUE (proc.cook());
    const auto formula = tmp.file ("Kick.kickformula"), wav = tmp.file ("mine.wav");

    struct Dialog
    {
        const char* name;
        juce::File target;
        std::function<void (OrrinthEditor&)> save;
        std::function<ReplaceQuestion& (OrrinthEditor&)> question;
    };
    const Dialog dialogs[] {
        { "SAVE FORMULA", formula, [&] (OrrinthEditor& e) { formuladialogs::saveChosen (&e.getContent(), tmp.file ("Kick.v2")); },
          [] (OrrinthEditor& e) -> ReplaceQuestion& { return e.getContent().getReplaceQuestion(); } },
        { "SAVE WAV", wav, [&] (OrrinthEditor& e) { ResultPage::saveDialogReturned (&e.getContent().getResultPage(), tmp.file ("mine.aif")); },
          [] (OrrinthEditor& e) -> ReplaceQuestion& { return e.getContent().getResultPage().getReplaceQuestion(); } },
    };
    for (const auto& d : dialogs)
    {
        SCOPED_TRACE (d.name);
        ASSERT_TRUE (d.target.replaceWithText (older));
        OrrinthEditor editor (proc);
        editor.addToDesktop (0);
        editor.setVisible (true);
        editor.toFront (true);
        pumpMessages (100);

        d.save (editor);
        auto* window = d.question (editor).getWindow();
        ASSERT_NE (window, nullptr);
        pumpMessages (200);
        ASSERT_TRUE (window->isShowing());
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE (focused, nullptr);
        ASSERT_TRUE (window == focused || window->isParentOf (focused)) << "the question does not hold the focus";
        EXPECT_EQ (focused->getTitle().isNotEmpty() ? focused->getTitle() : focused->getName(), "CANCEL");

        ASSERT_NE (focused->getPeer(), nullptr);
        auto& peer = *focused->getPeer();
        const auto press = [&peer] (const juce::KeyPress& key) {
            peer.handleKeyUpOrDown (true);
            peer.handleKeyPress (key);
            peer.handleKeyUpOrDown (false);
        };
        // Tab shows where the focus is: on REPLACE, marked; Shift+Tab brings it back.
        focusmarks::mouseUsed();
        press (juce::KeyPress (juce::KeyPress::tabKey));
        auto* other = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE (other, nullptr);
        EXPECT_EQ (other->getName(), "REPLACE");
        EXPECT_TRUE (focusmarks::showFor (*other));
        press (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), focused);

        press (juce::KeyPress (juce::KeyPress::returnKey));
        pumpMessages (100);

        EXPECT_EQ (d.question (editor).getWindow(), nullptr) << "Return left the question open";
        EXPECT_EQ (d.target.loadFileAsString(), older) << "Return replaced the file";
        EXPECT_EQ (editor.getContent().getStatusLine().getText(), "nothing saved: " + d.target.getFileName() + " is kept as it was");
    }
    focusmarks::mouseUsed(); // the marks' one state is the process's: the next test starts without
}
