#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

// The editor's buttons: the framework's, but pressed only by the primary mouse button (a right
// or middle click must never cook, transmute or clear anything), by Return or Space when they
// have the keyboard focus, with the pointing hand over them. Message thread, as every widget.
template <typename Base>
class PrimaryButton : public Base
{
public:
    template <typename... Args>
    explicit PrimaryButton (Args&&... args) : Base (std::forward<Args> (args)...)
    {
        this->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        this->setWantsKeyboardFocus (true);
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isLeftButtonDown())
            Base::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (e.mods.isLeftButtonDown())
            Base::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (e.mods.isLeftButtonDown())
            Base::mouseUp (e);
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key.isKeyCode (juce::KeyPress::spaceKey) && ! key.getModifiers().isAnyModifierKeyDown())
            return Base::keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        return Base::keyPressed (key);
    }
};

namespace controls
{
using TextButton = PrimaryButton<juce::TextButton>;
using ToggleButton = PrimaryButton<juce::ToggleButton>;
} // namespace controls
