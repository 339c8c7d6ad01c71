#include "editor/theme/ThemePainters.h"

#include "editor/theme/ThemePalette.h"
#include "editor/theme/WobblyPaths.h"

namespace theme
{
juce::Image makeRipple (int size, int rings, int seed)
{
    if (size <= 0)
        return {};

    juce::Image image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    if (rings > 0)
    {
        juce::Graphics g (image);
        const auto half = (float) size * 0.5f;
        const auto w = half / (float) rings * 0.3f;
        const juce::Colour cycle[] { pink, violet, goldDim };
        for (int k = 1; k <= rings; ++k)
        {
            const auto r = (float) k * half / (float) rings;
            // Inner rings solid, outer ones fading; the outermost lands on alpha 0.
            const auto alpha = juce::jlimit (0.0f, 1.0f, (1.0f - r / half) / 0.45f);
            g.setColour (cycle[(k - 1) % 3].withAlpha (alpha));
            g.strokePath (wobblyEllipse (half, half, r, seed + k - 1, 0.9f * w, 96), juce::PathStrokeType (w));
        }
    }

    // The framework's convolution reads the pixels it has just written when source and
    // destination are one image, which smears the rings down and to the right; blurring from a
    // copy gives the even Gaussian softening the rings are meant to have.
    juce::ImageConvolutionKernel kernel (7);
    kernel.createGaussianBlur (2.5f);
    kernel.applyToImage (image, image.createCopy(), image.getBounds());
    return image;
}
} // namespace theme
