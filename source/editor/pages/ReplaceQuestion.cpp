#include "editor/pages/ReplaceQuestion.h"

#include "editor/theme/FocusMarks.h"

ReplaceQuestion::ReplaceQuestion() = default;
ReplaceQuestion::~ReplaceQuestion() = default;

bool ReplaceQuestion::KeyboardUse::keyStateChanged (bool isKeyDown, juce::Component*)
{
    if (isKeyDown)
        focusmarks::keyboardUsed();
    return false;
}

bool ReplaceQuestion::isNeeded (const juce::File& chosen, const juce::File& target)
{
    return chosen != target && target.exists();
}

juce::String ReplaceQuestion::keptMessage (const juce::File& target)
{
    return "nothing saved: " + target.getFileName() + " is kept as it was";
}

void ReplaceQuestion::ask (juce::Component& owner, const juce::File& target, std::function<void (bool)> answer)
{
    window = std::make_unique<juce::AlertWindow> (
        "Replace " + target.getFileName() + "?",
        target.getFileName() + " already exists in " + target.getParentDirectory().getFullPathName()
            + ". Saving will replace it.",
        juce::MessageBoxIconType::NoIcon, &owner);
    window->setLookAndFeel (&owner.getLookAndFeel());
    // The safe answer is the default: Return keeps the file, as Escape does; replacing takes a
    // click or its own key.
    window->addButton ("REPLACE", replaceResult, juce::KeyPress ('r'));
    window->addButton ("CANCEL", 0, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    // The buttons take the focus themselves, and a focused button takes Return as its own click:
    // the keeping one comes first in the focus order, so it holds the focus as the question
    // opens, and Tab goes on to REPLACE.
    for (auto* child : window->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->setExplicitFocusOrder (button->getName() == "CANCEL" ? 1 : 2);
    window->addKeyListener (&keyboardUse);

    // The owner holds this object, so while the owner lives, so does the window; once it is
    // gone the framework still calls back (with 0), and that call must do nothing.
    // A question replaced by a newer one is called back too, and must not touch the newer one.
    auto* asked = window.get();
    window->enterModalState (true, juce::ModalCallbackFunction::create (
                                       [this, asked, guard = juce::Component::SafePointer<juce::Component> (&owner),
                                        done = std::move (answer)] (int result)
                                       {
                                           if (guard == nullptr || window.get() != asked)
                                               return;
                                           window.reset();
                                           // What the question covered is drawn again at once,
                                           // compositor or not.
                                           guard->getTopLevelComponent()->repaint();
                                           done (result == replaceResult);
                                       }),
                             false);
}
