/*
 * Sets a tool button's colours and draws a focus outline.
 */
#include "editor/ThemeWidgets.h"

#include "editor/ThemePainters.h"
#include "editor/ThemePalette.h"

namespace theme
{
void styleToolButton (juce::TextButton& button)
{
    button.setColour (juce::TextButton::buttonColourId, gold.withAlpha (0.12f));
    button.setColour (juce::TextButton::textColourOffId, text);
}

void drawFocusMark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    g.setColour (colour);
    // The 1.5-wide stroke reaches 0.75 beyond its path, so pulling the path in by 1 keeps it
    // within the area.
    g.drawRoundedRectangle (area.reduced (1.0f), 2.0f, 1.5f);
}
} // namespace theme
