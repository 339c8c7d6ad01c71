/*
 * Paints into in-memory images and reads their pixels back, so drawing can be checked without a
 * window. `paint` produces an image, and the other helpers compare colours, compare whole images
 * or count visible pixels.
 */
#include "ImageProbe.h"

#include <cstdlib>

namespace probe
{
juce::Image paint (int width, int height, const std::function<void (juce::Graphics&)>& painter, juce::Colour ground)
{
    // The image starts cleared because filling with the default transparent ground draws nothing
    // and would leave raw memory showing.
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (ground);
    painter (g);
    return image;
}

int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

int countVisible (const juce::Image& image, juce::Rectangle<int> area, int alpha)
{
    int n = 0;
    // Clipping first means an area partly outside counts only its inner pixels, and one wholly
    // outside gives 0.
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt (x, y).getAlpha() > alpha ? 1 : 0;
    return n;
}
} // namespace probe
