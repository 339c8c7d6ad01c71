#include "editor/showcase/Snapshot.h"

juce::Image snapshot (juce::Component& component, float scale)
{
    const auto w = std::max (1, juce::roundToInt ((float) component.getWidth() * scale));
    const auto h = std::max (1, juce::roundToInt ((float) component.getHeight() * scale));

    // A software image whatever the platform's native type, so the pixels never depend on a
    // graphics driver.
    juce::Image image (component.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, w, h, true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) w / (float) std::max (1, component.getWidth()),
                                                  (float) h / (float) std::max (1, component.getHeight())));
    component.paintEntireComponent (g, true);
    return image;
}
