#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Small helpers for tests that paint into images and look at pixels.
namespace probe
{
// A software ARGB image of the given size, filled with `ground` (transparent when omitted),
// painted by `paint`.
juce::Image paint (int width, int height, const std::function<void (juce::Graphics&)>& paint,
                   juce::Colour ground = juce::Colours::transparentBlack);

// Largest difference of any channel, 0..255.
int channelDistance (juce::Colour a, juce::Colour b);

bool sameImage (const juce::Image&, const juce::Image&);

// Number of pixels whose alpha is above `alpha` in the area.
int countVisible (const juce::Image&, juce::Rectangle<int> area, int alpha = 0);
} // namespace probe
