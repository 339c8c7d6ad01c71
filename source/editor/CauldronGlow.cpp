#include "editor/CauldronGlow.h"

#include <cmath>

namespace
{
// Scales every pixel of the sprite by the mask's value at the same place in the component.
void cutOut (juce::Image& sprite, const juce::Image& mask, juce::Point<int> origin)
{
    juce::Image::BitmapData pixels (sprite, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData cover (mask, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto mx = origin.x + x, my = origin.y + y;
            const auto keep = (mx >= 0 && my >= 0 && mx < cover.width && my < cover.height) ? *cover.getPixelPointer (mx, my) : 255;
            auto* p = (juce::PixelARGB*) pixels.getPixelPointer (x, y);
            p->multiplyAlpha ((int) keep);
        }
}
} // namespace

void CauldronGlow::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float alpha, GlowCutOut cut)
{
    const auto k = juce::jmax (0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());

    // The image starts on a whole pixel and holds the ellipse at the same fraction of a pixel as
    // the frame would draw it, so laying it down is a straight copy at 1x and 2x.
    const auto origin = juce::Point<float> (std::floor (area.getX() * k), std::floor (area.getY() * k));
    const auto ellipse = (area * k) - origin;
    const auto cutVersion = cut.mask != nullptr ? cut.version : 0;

    if (sprite.isNull() || colour != spriteColour || ellipse != spriteEllipse || origin != spriteOrigin || cutVersion != spriteCutOut)
    {
        sprite = juce::Image (juce::Image::ARGB, (int) std::ceil (ellipse.getRight()) + 1,
                              (int) std::ceil (ellipse.getBottom()) + 1, true);
        {
            juce::Graphics sg (sprite);
            sg.setGradientFill (juce::ColourGradient (colour, ellipse.getCentre(), juce::Colours::transparentBlack,
                                                      ellipse.getTopLeft(), true));
            sg.fillEllipse (ellipse);
        }
        if (cut.mask != nullptr)
            cutOut (sprite, *cut.mask, origin.toInt());
        spriteColour = colour;
        spriteEllipse = ellipse;
        spriteOrigin = origin;
        spriteCutOut = cutVersion;
    }

    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (alpha);
    g.drawImageTransformed (sprite, juce::AffineTransform::translation (origin).scaled (1.0f / k));
}
