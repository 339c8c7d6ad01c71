/*
 * Finds the framework's file dialogs among the desktop's top-level components and wraps the Return
 * handler of each one's name box. The wrapper runs the browser's own handler first, then accepts
 * the selected file if the text was a path. The dialog must already be on the desktop: nothing
 * here waits for one to appear.
 */
#include "editor/widgets/TypedPathReturn.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace typedpath
{
namespace
{
const juce::Identifier hookedFlag { "orrinthTypedPathReturn" };

juce::FileBrowserComponent* browserIn (juce::Component& c)
{
    if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (&c))
        return browser;
    for (auto* child : c.getChildren())
        if (auto* found = browserIn (*child))
            return found;
    return nullptr;
}

// The file name box is the browser's one direct child that is a text editor.
juce::TextEditor* nameBoxOf (juce::FileBrowserComponent& browser)
{
    for (auto* child : browser.getChildren())
        if (auto* box = dynamic_cast<juce::TextEditor*> (child))
            return box;
    return nullptr;
}

void hook (juce::FileBrowserComponent& browser)
{
    auto* box = nameBoxOf (browser);
    // The mark stays on the box, so a later launch that meets the same dialog does not wrap it
    // again and accept twice.
    if (box == nullptr || box->getProperties().contains (hookedFlag))
        return;
    box->getProperties().set (hookedFlag, true);

    // Both are held weakly, as the original handler may close the dialog before the lines after it
    // run.
    box->onReturnKey = [safeBrowser = juce::Component::SafePointer<juce::FileBrowserComponent> (&browser),
                        safeBox = juce::Component::SafePointer<juce::TextEditor> (box),
                        original = box->onReturnKey]
    {
        // Read first, because the browser's handler changes the text. A bare "kick" has no
        // separator and gets the original behaviour alone.
        const auto typedAPath = safeBox != nullptr && safeBox->getText().containsChar (juce::File::getSeparatorChar());
        if (original != nullptr)
            original(); // the browser goes to the path's folder and selects the file there
        if (! typedAPath || safeBrowser == nullptr)
            return;
        const auto chosen = safeBrowser->getSelectedFile (0);
        if (! chosen.isDirectory() && safeBrowser->currentFileIsValid())
            safeBrowser->fileDoubleClicked (chosen); // as a double-click on it: the dialog accepts
    };
}
} // namespace

void acceptOnFirstReturn()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)))
            if (auto* browser = browserIn (*dialog))
                hook (*browser);
}
} // namespace typedpath
