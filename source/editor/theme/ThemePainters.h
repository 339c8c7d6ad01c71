#pragma once

#include "editor/theme/ThemePalette.h"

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

// One pixel column of a waveform, centred on `middle`: a solid line of half-height
// peak x plotHeight / 2 (at least 1, so silence still shows) inside a faint halo 2.5 pixels
// longer at each end.
void drawPeakColumn (juce::Graphics&, int x, float middle, float peak, int plotHeight, juce::Colour);

// A diamond inscribed in `square` (corners at the middles of its sides). Lit, it is filled in
// `colour` over a 1.7x glow at glowAlpha; unlit, the caller strokes the returned outline.
juce::Path diamondIn (juce::Rectangle<float> square);
void fillLitDiamond (juce::Graphics&, const juce::Path& diamond, juce::Rectangle<float> square, juce::Colour colour, float glowAlpha);

// The keyboard focus mark: a thin gold frame just inside `area`.
void drawFocusMark (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour = goldC);

// A new size x size ARGB image of blurred concentric wobbly rings, fading outwards. Expensive:
// callers build it once and keep it.
juce::Image makeRipple (int size, int rings, int seed);
} // namespace theme
