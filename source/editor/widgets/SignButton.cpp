/*
 * Paints a button whose plus or minus is built from filled bars over the look and feel's usual
 * button background, so the sign is centred by geometry and not by a font's glyph.
 */
#include "editor/widgets/SignButton.h"

#include "editor/widgets/OrrinthLookAndFeel.h"

SignButton::SignButton (Sign s) : PrimaryButton (s == Sign::plus ? "+" : "-"), sign (s)
{
}

void SignButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto& lf = getLookAndFeel();
    lf.drawButtonBackground (g, *this, findColour (buttonColourId), highlighted, down);

    // Arms of a third of the box, at least the width of a capital, in the caption's colour.
    const auto box = getLocalBounds().toFloat();
    // This is half a bar's length: a 30-pixel box gives 5, so a bar of 10, while a 16-pixel box
    // would give about 2.7 and is raised to 4.
    const auto arm = juce::jmax (4.0f, juce::jmin (box.getWidth(), box.getHeight()) / 6.0f);
    const auto centre = box.getCentre();
    const auto thickness = 1.6f;
    const auto fade = isEnabled() ? 1.0f : OrrinthLookAndFeel::disabledFade;
    g.setColour (findColour (textColourOffId).withMultipliedAlpha (fade));
    g.fillRect (juce::Rectangle<float> (2.0f * arm, thickness).withCentre (centre));
    if (sign == Sign::plus)
        g.fillRect (juce::Rectangle<float> (thickness, 2.0f * arm).withCentre (centre));
}
