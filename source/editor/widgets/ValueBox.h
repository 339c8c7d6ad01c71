#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A knob's value box: it shows the value, drags like its knob (a press and a drag on it turn the
// knob, as producers expect), and opens a text field, centred and whole inside the box, on a
// double-click or when its knob asks for one (Return). A single click edits nothing, and it is
// no Tab stop of its own (its knob keeps it so). Message thread, as every widget.
class ValueBox : public juce::Label
{
public:
    ValueBox();

    juce::TextEditor* createEditorComponent() override;
    // A field closed by its own keys (Return, Escape) hands the focus back to the knob, so the
    // keyboard goes on working there; one closed because the focus went elsewhere leaves it.
    void editorAboutToBeHidden (juce::TextEditor*) override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    // The knob speaks for both; the box itself is not announced.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    juce::Component* knob() const { return getParentComponent(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueBox)
};
