/*
 * Writes the editor's colours, fonts and text-box settings onto stock JUCE widgets, where they
 * stay for the look and feel to read at paint time, and strokes the keyboard focus frame.
 */
#include "editor/theme/ThemeWidgets.h"

#include "editor/theme/ThemeFonts.h"
#include "editor/theme/ThemePainters.h"
#include "editor/theme/ThemePalette.h"

namespace theme
{
void styleToolButton (juce::TextButton& button)
{
    // The low alpha matters: drawButtonBackground compares the whole colour with goldC, so at full
    // alpha this button would be filled as a gold one.
    button.setColour (juce::TextButton::buttonColourId, gold.withAlpha (0.12f));
    button.setColour (juce::TextButton::textColourOffId, text);
}

void styleHeaderKnob (juce::Slider& knob, juce::Colour colour, juce::Slider::TextEntryBoxPosition box, int boxWidth, int boxHeight)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // The false means not read-only, so values can still be typed in.
    knob.setTextBoxStyle (box, false, boxWidth, boxHeight);
    knob.setColour (juce::Slider::rotarySliderFillColourId, colour);
    knob.setColour (juce::Slider::thumbColourId, colour);
    knob.setColour (juce::Slider::textBoxTextColourId, text);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
}

void styleHeaderCaption (juce::Label& label)
{
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, ink20);
    label.setFont (monoSemi (typesize::headerCaption));
}

void styleChoiceBox (juce::ComboBox& box)
{
    box.setColour (juce::ComboBox::backgroundColourId, inset);
    box.setColour (juce::ComboBox::textColourId, text);
    box.setColour (juce::ComboBox::outlineColourId, gold.withAlpha (0.3f));
    box.setColour (juce::ComboBox::arrowColourId, gold);
}

void drawFocusMark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    g.setColour (colour);
    // The stroke is centred on its path: 1.5 wide and inset by 1, it covers 0.25 to 1.75 pixels
    // inside the area.
    g.drawRoundedRectangle (area.reduced (1.0f), 2.0f, 1.5f);
}
} // namespace theme
