#include "editor/widgets/ValueBox.h"

ValueBox::ValueBox() : juce::Label ({}, {}) {}

juce::TextEditor* ValueBox::createEditorComponent()
{
    auto* field = juce::Label::createEditorComponent();
    // The box is narrow: without indents and border the whole value fits, centred as it was shown.
    field->setJustification (juce::Justification::centred);
    field->setIndents (0, 0);
    field->setBorder ({});
    return field;
}

// The field is still on screen and focused here; once it goes, nothing would be.
void ValueBox::editorAboutToBeHidden (juce::TextEditor* field)
{
    const auto hadFocus = field != nullptr && field->hasKeyboardFocus (true);
    juce::Label::editorAboutToBeHidden (field);
    if (auto* k = knob(); hadFocus && k != nullptr && k->isShowing() && k->getWantsKeyboardFocus())
        k->grabKeyboardFocus();
}

void ValueBox::mouseDown (const juce::MouseEvent& e)
{
    if (auto* k = knob())
        k->mouseDown (e.getEventRelativeTo (k));
}

void ValueBox::mouseDrag (const juce::MouseEvent& e)
{
    if (auto* k = knob())
        k->mouseDrag (e.getEventRelativeTo (k));
}

// The knob's own mouse-up, which ends its gesture; never the label's, which would start editing.
void ValueBox::mouseUp (const juce::MouseEvent& e)
{
    if (auto* k = knob())
        k->mouseUp (e.getEventRelativeTo (k));
}

void ValueBox::mouseDoubleClick (const juce::MouseEvent&)
{
    if (isEnabled() && isEditable())
        showEditor();
}

void ValueBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (auto* k = knob())
        k->mouseWheelMove (e.getEventRelativeTo (k), wheel);
}

std::unique_ptr<juce::AccessibilityHandler> ValueBox::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler (*this);
}
