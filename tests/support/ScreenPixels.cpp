/*
 * Gets a component's picture in two ways, read back from the X display and painted afresh by the
 * framework, and counts the pixels where two pictures differ. Both captures cover just the
 * component's rectangle, so they can be compared pixel by pixel.
 */
#include "ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace screenpixels
{
juce::Image shown (juce::Component& c)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};
    const auto area = c.getScreenBounds();
    juce::Image image;
    XSync (display, False);
    // Reading the root window takes in whatever covers the component; if the read fails, the image
    // stays null.
    if (auto* x = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(), (unsigned) area.getWidth(),
                             (unsigned) area.getHeight(), AllPlanes, ZPixmap))
    {
        image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int px = 0; px < area.getWidth(); ++px)
            {
                // Assumes red, green, blue from the high byte down: 0x336699 gives 0x33, 0x66,
                // 0x99.
                const auto pixel = XGetPixel (x, px, y);
                image.setPixelAt (px, y, juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff),
                                                       (juce::uint8) (pixel & 0xff)));
            }
        XDestroyImage (x);
    }
    XCloseDisplay (display);
    return image;
}

juce::Image painted (juce::Component& c)
{
    auto* top = c.getTopLevelComponent();
    // Painting from the top-level component brings in parents' backgrounds and overlapping
    // siblings.
    return top->createComponentSnapshot (top->getLocalArea (&c, c.getLocalBounds()), false, 1.0f);
}

int differing (const juce::Image& a, const juce::Image& b, int tolerance)
{
    // Different sizes count every pixel of both: 10x10 against 10x12 gives 220.
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight() + b.getWidth() * b.getHeight();
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            // Alpha is ignored; a channel off by exactly the tolerance still matches.
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            if (std::abs (p.getRed() - q.getRed()) > tolerance || std::abs (p.getGreen() - q.getGreen()) > tolerance
                || std::abs (p.getBlue() - q.getBlue()) > tolerance)
                ++count;
        }
    return count;
}
} // namespace screenpixels
