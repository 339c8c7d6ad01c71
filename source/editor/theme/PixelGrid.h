#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

// The window's pixels as a component sees them: `scale` pixels to the component's unit, and its
// origin `offset` (under one pixel) past a whole pixel. An image cached on this grid is laid down
// as a straight copy, with no resampling, whatever the window's scale.
struct PixelGrid
{
    float scale = 1.0f;
    juce::Point<float> offset;

    // For a context that paints the component `scale` pixels to the unit, with its top-left at
    // `origin` in the window's pixels.
    static PixelGrid at (float scale, juce::Point<float> origin)
    {
        return { juce::jmax (0.01f, scale), { origin.x - std::floor (origin.x), origin.y - std::floor (origin.y) } };
    }

    // From the component's units to the grid's pixels (relative to the whole pixel at or before
    // its origin), and back.
    juce::AffineTransform toPixels() const noexcept { return juce::AffineTransform::scale (scale).translated (offset); }
    juce::AffineTransform toUnits() const noexcept { return juce::AffineTransform::translation (-offset).scaled (1.0f / scale); }
    juce::Rectangle<float> pixels (juce::Rectangle<float> units) const noexcept { return units * scale + offset; }
    // The whole units whose pixels all lie inside `pixels`.
    juce::Rectangle<int> unitsInside (juce::Rectangle<int> pixels) const noexcept
    {
        const auto x0 = (int) std::ceil (((float) pixels.getX() - offset.x) / scale);
        const auto y0 = (int) std::ceil (((float) pixels.getY() - offset.y) / scale);
        const auto x1 = (int) std::floor (((float) pixels.getRight() - offset.x) / scale);
        const auto y1 = (int) std::floor (((float) pixels.getBottom() - offset.y) / scale);
        return x1 > x0 && y1 > y0 ? juce::Rectangle<int> (x0, y0, x1 - x0, y1 - y0) : juce::Rectangle<int>();
    }
    // Lays an image of the grid's pixels down, its top-left at `at` pixels: rounded to the
    // window's whole pixels rather than resampled.
    void drawImage (juce::Graphics& g, const juce::Image& image, juce::Point<float> at = {}) const
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (image, juce::AffineTransform::translation (at).followedBy (toUnits()));
    }

    bool operator== (const PixelGrid& o) const noexcept { return scale == o.scale && offset == o.offset; }
    bool operator!= (const PixelGrid& o) const noexcept { return ! operator== (o); }
};
