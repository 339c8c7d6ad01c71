#pragma once

#include <juce_graphics/juce_graphics.h>

// Hand-drawn outlines: straight geometry whose edges wander by the seeded value noise. Each
// builder is a pure function of its arguments and cheap (one hash per vertex), so paint code
// rebuilds them on every repaint and still gets a steady picture.
namespace theme
{
// An open line from near a to near b (both ends wander too), one segment per `step` pixels,
// at least two.
juce::Path wobblyLine (juce::Point<float> a, juce::Point<float> b, int seed, float amp, float step);

// A closed rectangle whose four corners are exact; only the points between them wander, and the
// noise runs on across corners so the outline has no kinks in its wobble.
juce::Path wobblyRect (juce::Rectangle<float> r, int seed, float amp, float step);

// A closed circle of `points` segments, starting at angle 0 (right of the centre) and running
// clockwise on screen; the last vertex is the first one again, so there is no seam.
juce::Path wobblyEllipse (float cx, float cy, float radius, int seed, float amp, int points);

// A copy of src with every point, control points included, pushed by two crossing sine waves;
// t only sets their phase.
juce::Path liquify (const juce::Path& src, int t, float ampX, float ampY);

// Segments for an edge of the given length: one per step, but never fewer than two, so even a
// short edge has a midpoint that can wander.
int wobbleSegments (float length, float step);
} // namespace theme
