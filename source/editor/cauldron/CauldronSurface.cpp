/*
 * Paints the moving layers in two passes. `paintInBrew` clips to the brew's ellipse and stacks
 * highlight, waveforms and bubbles inside it; `paintAbove` works without that clip, so the rim,
 * steam, sparks and orb can reach beyond the surface. Steam, sparks and orb keep no state: their
 * positions follow from `f.t` alone, so the same time gives the same picture. Bubbles are the
 * exception, as their places are handed in by the caller.
 */
#include "editor/cauldron/CauldronDesign.h"

#include "editor/theme/ThemePalette.h"
#include "plugin/PluginProcessor.h"

#include <cmath>

// What lives on and above the brew: the drifting highlight, the layers' waveforms, bubbles,
// the glowing rim, steam, sparks and the orb.
namespace cauldron
{
namespace
{
const juce::Colour sparkColour { 0xfff0b45a };
constexpr float pi = juce::MathConstants<float>::pi;

float fraction (float x) { return x - std::floor (x); }

void paintSteam (juce::Graphics& g, const CauldronFrame& f)
{
    const auto& b = f.box;
    const float periods[] = { 4.5f, 4.85f, 5.2f }, offsets[] = { 0.0f, 0.33f, 0.66f }, bases[] = { 140.0f, 170.0f, 200.0f };
    for (int k = 0; k < 3; ++k)
    {
        // The phase runs from 0 to 1 and jumps back; the sine in the opacity is zero at both ends,
        // which hides the jump. Unequal periods keep the three wisps from moving in step.
        const auto phase = fraction (f.t / periods[k] + offsets[k]);
        const auto x = b.x (bases[k]) + 4.0f * std::sin (1.1f * f.t + (float) k);
        const juce::Rectangle<float> wisp (x - 1.0f, b.oy + 4.0f * b.s - 26.0f * phase * b.s, 2.0f, 44.0f * b.s);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::transparentBlack, wisp.getY(),
                                                           theme::paper.withAlpha (0.22f * std::sin (pi * phase)), wisp.getBottom()));
        g.fillRect (wisp);
    }
}

void paintSparks (juce::Graphics& g, const CauldronFrame& f)
{
    const auto& b = f.box;
    const float periods[] = { 3.2f, 3.5f, 3.8f, 4.1f }, offsets[] = { 0.0f, 0.27f, 0.54f, 0.81f };
    const float bases[] = { 120.0f, 152.0f, 184.0f, 216.0f }, drifts[] = { -16.0f, -8.0f, 0.0f, 8.0f };
    const float radii[] = { 2.56f, 1.76f, 2.56f, 1.76f };
    for (int k = 0; k < 4; ++k)
    {
        // A spark starts at its brightest on the surface and fades out as it climbs 70 units. At
        // phase 0.5 the first is at (112, 33) with a core opacity of 0.45.
        const auto phase = fraction (f.t / periods[k] + offsets[k]);
        const auto centre = b.at (bases[k] + drifts[k] * phase, 68.0f - 70.0f * phase);
        const auto r = radii[k] * b.s;
        g.setColour (sparkColour.withAlpha (0.3f * (1.0f - phase)));
        g.fillEllipse (juce::Rectangle<float> (4.8f * r, 4.8f * r).withCentre (centre));
        g.setColour (sparkColour.withAlpha (0.9f * (1.0f - phase)));
        g.fillEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre));
    }
}

void paintOrb (juce::Graphics& g, const CauldronFrame& f)
{
    const auto& b = f.box;
    const juce::Point<float> centre (b.cx, b.oy + 22.0f * b.s + 4.0f * b.s * std::sin (1.6f * f.t));
    const auto radius = 12.6f * b.s;
    g.setColour (theme::goldC.withAlpha (0.18f));
    // The halo has twice the ring's radius. The ring's line and the centre dot keep a fixed pixel
    // size instead of scaling with the box.
    g.fillEllipse (juce::Rectangle<float> (4.0f * radius, 4.0f * radius).withCentre (centre));
    g.setColour (theme::goldC);
    g.drawEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre), 1.5f);
    g.fillEllipse (juce::Rectangle<float> (4.4f, 4.4f).withCentre (centre));
}
} // namespace

void paintInBrew (juce::Graphics& g, const CauldronFrame& f, const OrrinthProcessor& processor,
                  const std::array<CauldronComponent::Bubble, CauldronComponent::numBubbles>& bubbles, CauldronWaves& waves,
                  const PixelGrid* grid)
{
    const auto& b = f.box;
    juce::Graphics::ScopedSaveState clip (g);
    juce::Path surface;
    // The same ellipse that `paintBrewSurface` fills; if one changes without the other, the layers
    // spill over the brew or stop short of it.
    surface.addEllipse (b.rect (58.0f, 59.0f, 224.0f, 42.0f));
    g.reduceClipRegion (surface);

    g.setColour (theme::paper.withAlpha (0.1f));
    g.fillEllipse (b.rect (90.0f + 22.0f * std::sin (0.9f * f.t), 61.0f, 150.0f, 15.0f));

    waves.paint (g, b, processor, grid);

    g.setColour (f.brew.surface.brighter (0.8f).withAlpha (0.45f));
    for (const auto& bubble : bubbles)
    {
        const auto r = bubble.size * 1.6f * b.s;
        // Maps 0 to 1 onto x 74 to 266 and y 63 to 95, so (0.5, 0.5) lands at (170, 79) before the
        // sway. That rectangle's corners lie outside the ellipse, where the clip hides a bubble.
        const juce::Point<float> centre (b.x (74.0f + 192.0f * bubble.x) + 2.0f * std::sin (2.0f * f.t + bubble.phase),
                                         b.y (63.0f + 32.0f * bubble.y));
        g.fillEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre));
    }
}

void paintAbove (juce::Graphics& g, const CauldronFrame& f)
{
    const auto& b = f.box;
    // The flash's halo fades to nothing between kicks; once it would draw no pixel, it is skipped.
    const auto halo = juce::jlimit (0.0f, 1.0f, 0.3f * f.pulse);
    // Half a step of 8-bit opacity, reached at a pulse of about 0.0065.
    if (halo * 255.0f >= 0.5f)
    {
        g.setColour (theme::goldC.withAlpha (halo));
        g.drawEllipse (b.rect (48.0f, 52.0f, 244.0f, 56.0f), 5.0f * b.s);
    }
    g.setColour (theme::goldC.withAlpha (juce::jlimit (0.0f, 1.0f, 0.8f + 0.2f * f.pulse)));
    // Traces the edge of the mouth filled in `paintVessel`, so both ellipses must keep the same
    // numbers.
    g.drawEllipse (b.rect (50.0f, 54.0f, 240.0f, 52.0f), 2.0f * b.s);

    paintSteam (g, f);
    paintSparks (g, f);
    if (f.brew.filled)
        paintOrb (g, f);
}
} // namespace cauldron
