#include "editor/widgets/OrrinthLookAndFeel.h"
#include "editor/theme/FocusMarks.h"
#include "editor/theme/ThemePainters.h"

#include "editor/theme/ThemeFonts.h"
#include "editor/theme/ThemePalette.h"

void OrrinthLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                               bool highlighted, bool down)
{
    const auto area = button.getLocalBounds().toFloat().reduced (0.5f);
    const auto fade = button.isEnabled() ? 1.0f : disabledFade;
    const auto lift = highlighted && ! down ? 0.08f : 0.0f;

    // Only a button that asks for exactly the gold accent is painted in its own colour; every
    // other colour (including gold at another alpha) gets the quiet outlined style, so a stray
    // colour never turns a button into a second call to action.
    juce::Colour fill, outline;
    if (button.getToggleState())
    {
        fill = theme::pink.brighter (lift);
        outline = theme::pinkDeep;
    }
    else if (backgroundColour == theme::goldC || backgroundColour == theme::accent)
    {
        fill = theme::accent.brighter (lift);
        outline = theme::accentDim;
    }
    else
    {
        fill = highlighted || down ? theme::ink80 : juce::Colours::transparentBlack;
        outline = highlighted ? theme::goldC.withAlpha (0.8f) : theme::ink20.withAlpha (0.7f);
    }

    g.setColour (fill.withMultipliedAlpha (fade));
    g.fillRect (area);
    g.setColour (outline.withMultipliedAlpha (fade));
    g.drawRect (area, 1.0f);
    // On the gold call to action, a gold mark would vanish: it is drawn in the window's ink.
    if (focusmarks::showFor (button))
        theme::drawFocusMark (g, area.reduced (1.0f), fill == theme::accent.brighter (lift) ? theme::window : theme::goldC);
}

void OrrinthLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto colourId = button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (button.findColour (colourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : disabledFade));
    g.drawFittedText (button.getButtonText().toUpperCase(), button.getLocalBounds().reduced (2),
                      juce::Justification::centred, 1, leastFittedWidth);
}

void OrrinthLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    const auto bounds = button.getLocalBounds().toFloat();
    constexpr float side = 9.0f;
    const juce::Rectangle<float> square (bounds.getX() + 2.0f, bounds.getCentreY() - side * 0.5f, side, side);

    const auto diamond = theme::diamondIn (square);

    const auto on = button.getToggleState();
    if (on)
    {
        theme::fillLitDiamond (g, diamond, square, button.findColour (juce::ToggleButton::tickColourId), 0.3f);
    }
    else
    {
        g.setColour ((highlighted ? theme::ink20 : theme::ink40).withAlpha (0.9f));
        g.strokePath (diamond, juce::PathStrokeType (1.1f));
    }

    if (focusmarks::showFor (button))
        theme::drawFocusMark (g, bounds);

    const auto captionArea = bounds.withTrimmedLeft (18.0f); // the width stops at 0
    g.setFont (keptLegible (toggleCaptionFont(), button));
    g.setColour ((on ? theme::paper : theme::ink20).withMultipliedAlpha (button.isEnabled() ? 1.0f : disabledCaptionFade));
    g.drawFittedText (button.getButtonText().toUpperCase(), captionArea.toNearestInt(), juce::Justification::centredLeft, 1,
                      leastFittedWidth);
}
