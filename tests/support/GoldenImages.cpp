/*
 * Measures how far two pictures differ, judges whether that passes, and draws the difference.
 * compare() yields the figures that withinTolerance() judges, while differenceMap() reads the
 * pixels again for a person to look at. Only red, green and blue are measured.
 */
#include "GoldenImages.h"

#include <cstdlib>

namespace golden
{
namespace
{
constexpr double maxMeanAbs = 0.25;
// In a 400 by 300 picture, 120000 pixels, up to 12 may be strongly off.
constexpr double maxStrongFraction = 0.0001;
} // namespace

Difference compare (const juce::Image& actual, const juce::Image& reference)
{
    Difference d;
    if (actual.getBounds() != reference.getBounds())
    {
        // The other figures stay at zero, as in a perfect match, so only this flag makes the
        // tolerance fail.
        d.sameSize = false;
        return d;
    }

    double sum = 0.0;
    juce::int64 strong = 0;
    const juce::Image::BitmapData a (actual, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (reference, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            const auto p = a.getPixelColour (x, y), q = b.getPixelColour (x, y);
            const int diffs[] { std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                std::abs (p.getBlue() - q.getBlue()) };
            // Differences of 10, 0 and 70 add 80 to the sum and count one strong pixel; a largest
            // difference of exactly 64 counts none.
            sum += diffs[0] + diffs[1] + diffs[2];
            strong += std::max ({ diffs[0], diffs[1], diffs[2] }) > 64 ? 1 : 0;
        }
    const auto pixels = (double) a.width * a.height;
    d.meanAbs = sum / (3.0 * pixels);
    d.strongFraction = (double) strong / pixels;
    return d;
}

bool withinTolerance (const Difference& d)
{
    return d.sameSize && d.meanAbs <= maxMeanAbs && d.strongFraction <= maxStrongFraction;
}

juce::Image differenceMap (const juce::Image& actual, const juce::Image& reference)
{
    // Cleared to black at the actual picture's size, so any part the reference does not cover
    // stays black.
    juce::Image map (juce::Image::RGB, actual.getWidth(), actual.getHeight(), true, juce::SoftwareImageType());
    for (int y = 0; y < std::min (actual.getHeight(), reference.getHeight()); ++y)
        for (int x = 0; x < std::min (actual.getWidth(), reference.getWidth()); ++x)
        {
            const auto p = actual.getPixelAt (x, y), q = reference.getPixelAt (x, y);
            // The largest channel difference sets the grey: 8 levels give 0.25, and 32 or more
            // give white.
            const auto diff = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                          std::abs (p.getBlue() - q.getBlue()) });
            // Amplified, so a one-level difference is still visible.
            map.setPixelAt (x, y, juce::Colour::greyLevel (std::min (1.0f, (float) diff / 32.0f)));
        }
    return map;
}

bool updateRequested()
{
    const auto* v = std::getenv ("ORRINTH_UPDATE_GOLDEN");
    return v != nullptr && juce::String (v) == "1";
}

juce::File referenceFolder() { return juce::File (ORRINTH_GOLDEN_DIR); }
juce::File outputFolder()    { return juce::File (ORRINTH_GOLDEN_OUT); }

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // FileOutputStream appends to an existing file, so without this the new PNG would land behind
    // the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace golden
