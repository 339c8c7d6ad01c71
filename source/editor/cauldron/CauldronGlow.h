#pragma once

#include "editor/theme/PixelGrid.h"

#include <juce_graphics/juce_graphics.h>

// How much of the glow each pixel may show (255 all, 0 none), in the pixels of the grid the glow
// is drawn on: the parts a still picture's vessel covers are cut out of it. `version` changes
// whenever the mask does.
struct GlowCutOut
{
    const juce::Image* mask = nullptr;
    int version = 0;
};

// The glow behind the pot: a radial fade from the brew's colour to nothing, over an ellipse.
// Filling that gradient is the costliest thing in a frame, yet from frame to frame only its
// strength changes; so it is filled once into an image at the display's pixel density, and each
// frame lays the image down at the frame's strength.
class CauldronGlow
{
public:
    // Message thread. Without a grid, the one the context's scale gives a component on whole pixels.
    void paint (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour, float alpha, GlowCutOut = {});
    void paint (juce::Graphics&, const PixelGrid&, juce::Rectangle<float> area, juce::Colour colour, float alpha, GlowCutOut = {});

private:
    juce::Image sprite;
    juce::Colour spriteColour;
    juce::Rectangle<float> spriteEllipse; // in the image's pixels
    juce::Point<float> spriteOrigin;
    PixelGrid spriteGrid;
    int spriteCutOut = 0; // the cut-out's version baked in, 0 for none
};
