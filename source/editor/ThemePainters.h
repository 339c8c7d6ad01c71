#pragma once

#include <juce_graphics/juce_graphics.h>

// The larger hand-drawn pictures every page shares.
namespace theme
{
// A dark panel over r: a pink sketched edge, offset down-right like a shadow, behind an ink90
// body with a faint sketched paper edge.
void drawPanelFrame (juce::Graphics&, juce::Rectangle<float> r, int seed, float offset, float glowAlpha);

// A drop of liquid hanging from the line y at x, len pixels long, with satellite droplets. Its
// shape comes from its place and length, so the same drip always looks the same.
void drawDrip (juce::Graphics&, float x, float y, float len, juce::Colour colour);

// A new size x size ARGB image of blurred concentric wobbly rings, fading outwards. Expensive:
// callers build it once and keep it.
juce::Image makeRipple (int size, int rings, int seed);
} // namespace theme
