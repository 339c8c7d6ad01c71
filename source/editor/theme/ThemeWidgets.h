#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace theme
{
// The tool-row look: a faint gold wash as the button's own colour and paper text. The look and
// feel fills only an exactly gold button, so this one is drawn as an outlined, transparent
// button that darkens under the mouse.
void styleToolButton (juce::TextButton&);

// A knob of the header's kind (PUNCH, MASTER, the play settings): the colour on its arc and
// thumb, its value in a plain box of the given place and size.
void styleHeaderKnob (juce::Slider&, juce::Colour, juce::Slider::TextEntryBoxPosition = juce::Slider::TextBoxBelow,
                      int boxWidth = 64, int boxHeight = 16);
// The caption above or under such a knob.
void styleHeaderCaption (juce::Label&);

// A choice box (the key for MATCH TUNE, the export options): inset ground, paper text, a faint
// gold outline and a gold arrow.
void styleChoiceBox (juce::ComboBox&);
} // namespace theme
