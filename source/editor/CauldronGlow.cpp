#include "editor/CauldronGlow.h"

#include <cmath>

void CauldronGlow::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float alpha)
{
    const auto k = juce::jmax (0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());

    // The image starts on a whole pixel and holds the ellipse at the same fraction of a pixel as
    // the frame would draw it, so laying it down is a straight copy at 1x and 2x.
    const auto origin = juce::Point<float> (std::floor (area.getX() * k), std::floor (area.getY() * k));
    const auto ellipse = (area * k) - origin;

    if (sprite.isNull() || colour != spriteColour || ellipse != spriteEllipse)
    {
        sprite = juce::Image (juce::Image::ARGB, (int) std::ceil (ellipse.getRight()) + 1,
                              (int) std::ceil (ellipse.getBottom()) + 1, true);
        juce::Graphics sg (sprite);
        sg.setGradientFill (juce::ColourGradient (colour, ellipse.getCentre(), juce::Colours::transparentBlack,
                                                  ellipse.getTopLeft(), true));
        sg.fillEllipse (ellipse);
        spriteColour = colour;
        spriteEllipse = ellipse;
    }

    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (alpha);
    g.drawImageTransformed (sprite, juce::AffineTransform::translation (origin).scaled (1.0f / k));
}
