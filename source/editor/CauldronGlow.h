#pragma once

#include <juce_graphics/juce_graphics.h>

// The glow behind the pot: a radial fade from the brew's colour to nothing, over an ellipse.
// Filling that gradient is the costliest thing in a frame, yet from frame to frame only its
// strength changes; so it is filled once into an image at the display's pixel density, and each
// frame lays the image down at the frame's strength.
class CauldronGlow
{
public:
    // Message thread.
    void paint (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour, float alpha);

private:
    juce::Image sprite;
    juce::Colour spriteColour;
    juce::Rectangle<float> spriteEllipse; // in the image's pixels
};
