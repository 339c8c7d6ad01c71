#pragma once

#include "editor/cauldron/CauldronBrew.h"
#include "editor/cauldron/CauldronComponent.h"
#include "editor/cauldron/CauldronGlow.h"
#include "editor/cauldron/CauldronWaves.h"

#include <juce_graphics/juce_graphics.h>

// The cauldron is drawn in a 340 x 300 design space, scaled to the component's height (or to
// a 560-wide frame when the component is narrow) and centred; some strokes and glyphs keep a
// fixed pixel size so they stay crisp at any scale.
struct DesignBox
{
    float s, ox, oy, cx, cy;

    static DesignBox fit (float width, float height)
    {
        DesignBox b;
        b.s = juce::jmin (width / 560.0f, height / 300.0f);
        b.ox = width / 2.0f - 170.0f * b.s;
        b.oy = (height - 300.0f * b.s) / 2.0f;
        b.cx = b.ox + 170.0f * b.s;
        b.cy = b.oy + 150.0f * b.s;
        return b;
    }

    float x (float designX) const noexcept { return ox + designX * s; }
    float y (float designY) const noexcept { return oy + designY * s; }
    juce::Point<float> at (float designX, float designY) const noexcept { return { x (designX), y (designY) }; }
    juce::Rectangle<float> rect (float designX, float designY, float w, float h) const noexcept
    {
        return { x (designX), y (designY), w * s, h * s };
    }
    juce::AffineTransform transform() const noexcept { return juce::AffineTransform::scale (s).translated (ox, oy); }
};

// Everything one frame is drawn from.
struct CauldronFrame
{
    DesignBox box;
    float t;     // animation clock, seconds
    float pulse; // kick flash level
    Brew brew;
};

// The layers, back to front, each in its own file.
namespace cauldron
{
constexpr int numGlyphs = 3;

void paintBackdrop (juce::Graphics&, const CauldronFrame&, CauldronGlow&); // rings, orbiting glyphs, glow
void paintPot (juce::Graphics&, const CauldronFrame&);       // the vessel, then the brew's surface
void paintInBrew (juce::Graphics&, const CauldronFrame&, const OrrinthProcessor&,
                  const std::array<CauldronComponent::Bubble, CauldronComponent::numBubbles>&, CauldronWaves&,
                  const PixelGrid* stillGrid); // highlight, waveforms, bubbles
void paintAbove (juce::Graphics&, const CauldronFrame&);     // rim glow and line, steam, sparks, orb
void paintPour (juce::Graphics&, const CauldronFrame&, const CauldronComponent::Pour&);

// The same layers in the pieces a still picture is made of: what never moves (the rings, the
// vessel: handle, legs, pot, sheen, rim and mouth) and what does.
void paintRings (juce::Graphics&, const DesignBox&);
void paintVessel (juce::Graphics&, const DesignBox&);
juce::Rectangle<float> vesselBounds (const DesignBox&); // all the vessel's pixels lie inside
void paintGlyph (juce::Graphics&, const CauldronFrame&, int glyph);
juce::Rectangle<float> glyphBounds (const CauldronFrame&, int glyph);
juce::Rectangle<float> glowArea (const DesignBox&);
float glowStrength (const CauldronFrame&);
void paintBrewSurface (juce::Graphics&, const CauldronFrame&);
} // namespace cauldron
