#include "editor/ThemeWidgets.h"

#include "editor/ThemePalette.h"

namespace theme
{
void styleToolButton (juce::TextButton& button)
{
    button.setColour (juce::TextButton::buttonColourId, gold.withAlpha (0.12f));
    button.setColour (juce::TextButton::textColourOffId, text);
}
} // namespace theme
