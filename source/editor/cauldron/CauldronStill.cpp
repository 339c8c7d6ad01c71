#include "editor/cauldron/CauldronStill.h"

#include "editor/cauldron/CauldronDesign.h"

#include <cmath>

void CauldronStill::setBackdrop (Backdrop b)
{
    backdrop = std::move (b);
    still = {};
}

void CauldronStill::make (const CauldronFrame& f, juce::Point<int> size, const PixelGrid& grid)
{
    const auto w = (int) std::ceil ((float) size.x * grid.scale + grid.offset.x);
    const auto h = (int) std::ceil ((float) size.y * grid.scale + grid.offset.y);
    // Opaque, so laying it down is a copy rather than a blend of every pixel.
    still = juce::Image (juce::Image::RGB, w, h, true);
    {
        juce::Graphics g (still);
        g.addTransform (grid.toPixels());
        paintBehind (g);
        cauldron::paintRings (g, f.box);
        cauldron::paintVessel (g, f.box);
    }

    // The vessel alone, on nothing: its alpha is how much of each pixel it covers.
    juce::Image vessel (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (vessel);
        g.addTransform (grid.toPixels());
        cauldron::paintVessel (g, f.box);
    }
    outside = juce::Image (juce::Image::SingleChannel, w, h, false);
    const juce::Image::BitmapData from (vessel, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (outside, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *to.getPixelPointer (x, y) = (juce::uint8) (255 - from.getPixelColour (x, y).getAlpha());

    hidden = grid.unitsInside (findHidden (outside, f.box.at (170.0f, 170.0f).transformedBy (grid.toPixels()).toInt()));
    stillSize = size;
    stillGrid = grid;
    ++version;
}

// A large rectangle of pixels the vessel covers whole, grown from a pixel inside it a line at a
// time; nothing drawn under the vessel there can show.
juce::Rectangle<int> CauldronStill::findHidden (const juce::Image& mask, juce::Point<int> seed)
{
    const juce::Image::BitmapData m (mask, juce::Image::BitmapData::readOnly);
    const auto covered = [&] (int x, int y) { return x >= 0 && y >= 0 && x < m.width && y < m.height && *m.getPixelPointer (x, y) == 0; };
    if (! covered (seed.x, seed.y))
        return {};
    int left = seed.x, right = seed.x + 1, top = seed.y, bottom = seed.y + 1; // ends exclusive
    const auto rowCovered = [&] (int y) { for (int x = left; x < right; ++x) if (! covered (x, y)) return false; return true; };
    const auto columnCovered = [&] (int x) { for (int y = top; y < bottom; ++y) if (! covered (x, y)) return false; return true; };
    for (bool grew = true; grew;)
    {
        grew = false;
        if (rowCovered (top - 1)) { --top; grew = true; }
        if (rowCovered (bottom)) { ++bottom; grew = true; }
        if (columnCovered (left - 1)) { --left; grew = true; }
        if (columnCovered (right)) { ++right; grew = true; }
    }
    return { left, top, right - left, bottom - top };
}

// Whether the vessel leaves every pixel of an area (in the still's pixels) free.
bool CauldronStill::clearOfVessel (juce::Rectangle<int> area) const
{
    area = area.getIntersection (outside.getBounds());
    const juce::Image::BitmapData mask (outside, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (*mask.getPixelPointer (x, y) != 255)
                return false;
    return true;
}

bool CauldronStill::paint (juce::Graphics& g, const CauldronFrame& f, juce::Point<int> size, const PixelGrid& grid, CauldronGlow& glow)
{
    if (backdrop == nullptr)
        return false;
    if (still.isNull() || size != stillSize || grid != stillGrid)
        make (f, size, grid);

    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f); // an image takes the opacity of the colour last set
    grid.drawImage (g, still);

    // A glyph passing behind the vessel shows only where the vessel does not cover it.
    const auto vessel = cauldron::vesselBounds (f.box);
    for (int n = 0; n < cauldron::numGlyphs; ++n)
    {
        const auto area = cauldron::glyphBounds (f, n);
        juce::Graphics::ScopedSaveState glyphState (g);
        if (area.intersects (vessel) && ! clearOfVessel (grid.pixels (area).getSmallestIntegerContainer()))
        {
            g.reduceClipRegion (area.getSmallestIntegerContainer());
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.reduceClipRegion (outside, grid.toUnits());
        }
        cauldron::paintGlyph (g, f, n);
    }

    // The glow is the largest image of a frame; under the vessel it would be laid down for nothing.
    g.excludeClipRegion (hidden);
    glow.paint (g, grid, cauldron::glowArea (f.box), f.brew.liquid, cauldron::glowStrength (f), GlowCutOut { &outside, version });
    return true;
}
