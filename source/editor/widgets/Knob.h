#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// A rotary knob as producers handle one: dragged up or right by the primary button (Ctrl or
// Shift held for ten times finer), stepped by the mouse wheel and by the arrow keys when it has
// the keyboard focus, each in the knob's own step; Return opens its value box for typing. Shift+wheel and a sideways wheel are left to
// whatever holds the knob, so they scroll the shelf. Message thread, as every widget.
class Knob : public juce::Slider
{
public:
    Knob();

    // One notch or arrow press, in the parameter's own units; 0 means a hundredth of the travel.
    void setStep (double stepInUnits);
    // Moves by whole steps (tenths of a step when fine, but never less than the value box shows),
    // as a notch or an arrow press does.
    void nudge (int steps, bool fine);

    static constexpr double fineFactor = 0.1;

    // Ends a drag in progress as letting go would, so its host gesture closes; the rest of that
    // drag is ignored. For an undo during the drag, and before the knob or its attachment goes.
    void finishDrag();
    // The same for every knob inside a component.
    static void finishDragsIn (juce::Component&);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    // Tab walks the knobs, not their value boxes: the framework makes an editable box a focus
    // stop of its own each time it sets it up.
    void lookAndFeelChanged() override;
    void enablementChanged() override;

    static bool wantsFineAdjustment (const juce::ModifierKeys& mods) noexcept
    {
        return mods.isCtrlDown() || mods.isShiftDown() || mods.isCommandDown();
    }

private:
    double step = 0.0;
    double dragProportion = 0.0;
    juce::Point<float> lastDragPosition;
    bool dragging = false;
    std::optional<juce::MouseEvent> dragStart; // handed to the slider's own mouse-up
    float wheelNotches = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
