#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// Asks before a save replaces a file nobody was warned about. The save dialogs force their
// extension after the dialog's own overwrite warning has judged the name the user typed, so
// "kick.aif" would silently replace "kick.wav". Held by the page that saves: when the window
// closes, the question goes with it unanswered and nothing is replaced. Message thread.
class ReplaceQuestion
{
public:
    ReplaceQuestion();
    ~ReplaceQuestion();

    // True when saving what the user chose as `target` would replace a file the dialog did not
    // ask about: the names differ and the target exists.
    static bool isNeeded (const juce::File& chosen, const juce::File& target);

    // Asks over `owner`, in its look; `answer` gets true to replace, false to keep the file. It
    // is called at most once, and never once `owner` is gone. A new question replaces an open one.
    void ask (juce::Component& owner, const juce::File& target, std::function<void (bool)> answer);

    // The open question's window, if any (tests answer it).
    juce::AlertWindow* getWindow() const noexcept { return window.get(); }

    // What the status line says when the user keeps the file.
    static juce::String keptMessage (const juce::File& target);

    static constexpr int replaceResult = 1;

private:
    // A key in the question counts as keyboard use, as one in the editor does: the focused
    // answer shows its mark from then on.
    struct KeyboardUse : juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress&, juce::Component*) override { return false; }
        bool keyStateChanged (bool isKeyDown, juce::Component*) override;
    };

    KeyboardUse keyboardUse;
    std::unique_ptr<juce::AlertWindow> window;

    JUCE_DECLARE_NON_COPYABLE (ReplaceQuestion)
};
