#include "editor/cauldron/CauldronGlow.h"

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
    paint (g, PixelGrid::at (g.getInternalContext().getPhysicalPixelScaleFactor(), {}), area, colour, alpha, cut);
}

void CauldronGlow::paint (juce::Graphics& g, const PixelGrid& grid, juce::Rectangle<float> area, juce::Colour colour, float alpha,
                          GlowCutOut cut)
{
    // The image starts on a whole pixel and holds the ellipse at the same fraction of a pixel as
    // the frame would draw it, so laying it down is a straight copy.
    const auto pixels = grid.pixels (area);
    const auto origin = juce::Point<float> (std::floor (pixels.getX()), std::floor (pixels.getY()));
    const auto ellipse = pixels - origin;
    const auto cutVersion = cut.mask != nullptr ? cut.version : 0;

    if (sprite.isNull() || colour != spriteColour || ellipse != spriteEllipse || origin != spriteOrigin || grid != spriteGrid
        || cutVersion != spriteCutOut)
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
        spriteGrid = grid;
        spriteCutOut = cutVersion;
    }

    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (alpha);
    grid.drawImage (g, sprite, origin);
}
