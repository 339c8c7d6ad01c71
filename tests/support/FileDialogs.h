#pragma once

#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// The framework's own file dialog as a producer meets it on the display: found among the
// desktop's windows, typed into and answered with Return.
namespace filedialogs
{
template <typename Wanted>
Wanted* findIn (juce::Component& c)
{
    if (auto* w = dynamic_cast<Wanted*> (&c))
        return w;
    for (auto* child : c.getChildren())
        if (auto* w = findIn<Wanted> (*child))
            return w;
    return nullptr;
}

// The framework's file dialog now on screen, if there is one.
inline juce::FileBrowserComponent* openDialog()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)))
            if (dialog->isCurrentlyModal())
                return findIn<juce::FileBrowserComponent> (*dialog);
    return nullptr;
}

// Types into the open dialog's name box and presses Return once.
inline void typeAndPressReturn (const juce::File& typed)
{
    auto* browser = openDialog();
    ASSERT_NE (browser, nullptr);
    for (auto* child : browser->getChildren())
        if (auto* box = dynamic_cast<juce::TextEditor*> (child))
        {
            box->setText (typed.getFullPathName());
            box->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            pumpMessages (200);
            return;
        }
    FAIL() << "no name box";
}
} // namespace filedialogs
