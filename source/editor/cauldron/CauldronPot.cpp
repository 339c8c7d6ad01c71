/*
 * Paints the pot back to front, in design coordinates that `DesignBox` turns into pixels.
 * `paintPot` has to come after `paintBackdrop`, because the vessel hides the glyphs and the glow
 * passing behind it. Motion is worked out afresh from the frame's `t` and `pulse`, so nothing is
 * kept between calls. `CauldronStill` calls the same pieces in a different order, with the
 * vessel's silhouette cut out of the glyphs and the glow, so a change of shape or layering must
 * hold there too.
 */
#include "editor/cauldron/CauldronDesign.h"

#include "editor/theme/ThemePalette.h"

#include <cmath>

// The vessel and what lies behind it. The rings and the vessel never move: a window that can
// keep them as a still picture (CauldronStill) draws them once; the glyphs, the glow and the brew
// change with every frame.
namespace cauldron
{
namespace
{
const juce::Colour handleColour { 0xff5a4f42 };
const juce::Colour lugColour { 0xff3a332b };
const juce::Colour legColour { 0xff14100c };
const juce::Colour bodyColour { 0xff191410 };
const juce::Colour rimColour { 0xff4b4237 };
const juce::Colour mouthColour { 0xff0a0806 };

// `strokePath` transforms the path before stroking it, so the width does not scale along; callers
// multiply it by `b.s` themselves.
const juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

} // namespace

juce::Point<float> glyphCentre (const CauldronFrame& f, int k)
{
    const auto& b = f.box;
    // 2.094 is a third of a turn in radians, which spaces glyphs 0, 1 and 2 evenly. Angle 0 points
    // straight up and grows clockwise: at t = 0 glyph 1 sits at 120 degrees, low on the right. The
    // radius of 161 runs midway between the rings at 150 and 172.
    const auto a = 0.12f * f.t + 2.094f * (float) k;
    return { b.cx + 161.0f * b.s * std::sin (a), b.cy - 161.0f * b.s * std::cos (a) };
}

// Fixed in pixels like the glyphs, whatever `b.s` is. `CauldronStill` clips a glyph to these
// bounds near the vessel, so a larger glyph needs larger bounds.
juce::Rectangle<float> glyphBounds (const CauldronFrame& f, int k)
{
    // The largest glyph is an 8-pixel ring with a 1-pixel line; a pixel more for antialiasing.
    return juce::Rectangle<float> (12.0f, 12.0f).withCentre (glyphCentre (f, k));
}

void paintGlyph (juce::Graphics& g, const CauldronFrame& f, int k)
{
    const auto c = glyphCentre (f, k);
    g.setColour (theme::goldC.withAlpha (0.5f));
    if (k == 0)
    {
        g.drawEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (c), 1.0f);
        g.fillEllipse (juce::Rectangle<float> (2.4f, 2.4f).withCentre (c));
    }
    else if (k == 1)
    {
        juce::Path arc;
        arc.addCentredArc (c.x, c.y, 4.0f, 4.0f, 0.0f, 0.5f, 4.6f, true);
        g.strokePath (arc, juce::PathStrokeType (1.2f));
    }
    else
    {
        juce::Path diamond;
        diamond.addQuadrilateral (c.x, c.y - 4.0f, c.x + 4.0f, c.y, c.x, c.y + 4.0f, c.x - 4.0f, c.y);
        g.strokePath (diamond, juce::PathStrokeType (1.1f));
    }
}

void paintRings (juce::Graphics& g, const DesignBox& b)
{
    for (const auto& [radius, alpha] : { std::pair { 150.0f, 0.10f }, std::pair { 172.0f, 0.06f } })
    {
        g.setColour (theme::goldC.withAlpha (alpha));
        g.drawEllipse (juce::Rectangle<float> (2.0f * radius * b.s, 2.0f * radius * b.s).withCentre ({ b.cx, b.cy }), 1.0f);
    }
}

juce::Rectangle<float> glowArea (const DesignBox& b) { return b.rect (-40.0f, 58.0f, 420.0f, 220.0f); }

float glowStrength (const CauldronFrame& f)
{
    // Without a pulse this breathes between 0.08 and 0.24; a pulse of 1 lifts it to 0.54 at most.
    // The clamp keeps it a valid opacity for larger pulses.
    return juce::jlimit (0.0f, 1.0f, 0.16f + 0.08f * std::sin (1.85f * f.t) + 0.3f * f.pulse);
}

void paintBackdrop (juce::Graphics& g, const CauldronFrame& f, CauldronGlow& glow)
{
    paintRings (g, f.box);
    for (int k = 0; k < numGlyphs; ++k)
        paintGlyph (g, f, k);
    glow.paint (g, glowArea (f.box), f.brew.liquid, glowStrength (f));
}

void paintPot (juce::Graphics& g, const CauldronFrame& f)
{
    paintVessel (g, f.box);
    // The brew goes on last, since the vessel ends with the dark fill of the mouth it lies in.
    paintBrewSurface (g, f);
}

void paintVessel (juce::Graphics& g, const DesignBox& b)
{
    const auto toPixels = b.transform();

    juce::Path handle;
    handle.startNewSubPath (64.0f, 78.0f);
    handle.cubicTo (96.0f, 6.0f, 244.0f, 6.0f, 276.0f, 78.0f);
    g.setColour (handleColour);
    g.strokePath (handle, roundStroke (4.0f * b.s), toPixels);
    g.setColour (lugColour);
    g.fillEllipse (b.rect (59.0f, 73.0f, 10.0f, 10.0f));
    g.fillEllipse (b.rect (271.0f, 73.0f, 10.0f, 10.0f));

    // The tops of the outer legs reach inside the body's outline, so the legs are filled first and
    // the body hides the joints.
    juce::Path legs;
    legs.addQuadrilateral (118.0f, 262.0f, 104.0f, 288.0f, 92.0f, 283.0f, 110.0f, 258.0f);
    legs.addQuadrilateral (222.0f, 262.0f, 236.0f, 288.0f, 248.0f, 283.0f, 230.0f, 258.0f);
    legs.addTriangle (170.0f, 274.0f, 160.0f, 292.0f, 180.0f, 292.0f);
    g.setColour (legColour);
    g.fillPath (legs, toPixels);

    juce::Path pot;
    pot.startNewSubPath (56.0f, 80.0f);
    pot.cubicTo (16.0f, 132.0f, 20.0f, 224.0f, 96.0f, 260.0f);
    pot.quadraticTo (170.0f, 284.0f, 244.0f, 260.0f);
    pot.cubicTo (320.0f, 224.0f, 324.0f, 132.0f, 284.0f, 80.0f);
    pot.closeSubPath();
    g.setColour (bodyColour);
    g.fillPath (pot, toPixels);
    g.setColour (rimColour);
    g.strokePath (pot, juce::PathStrokeType (1.5f * b.s), toPixels);

    juce::Path sheen;
    sheen.startNewSubPath (76.0f, 96.0f);
    sheen.cubicTo (46.0f, 138.0f, 50.0f, 210.0f, 104.0f, 244.0f);
    g.setColour (theme::paper.withAlpha (0.1f));
    g.strokePath (sheen, roundStroke (3.0f * b.s), toPixels);

    g.setColour (rimColour);
    g.drawEllipse (b.rect (42.0f, 48.0f, 256.0f, 60.0f), 2.0f * b.s);
    g.setColour (mouthColour);
    g.fillEllipse (b.rect (50.0f, 54.0f, 240.0f, 52.0f));
}

juce::Rectangle<float> vesselBounds (const DesignBox& b)
{
    // From the handle's top (its curve peaks near 24) to the legs' feet, lugs and strokes included.
    return b.rect (14.0f, 20.0f, 312.0f, 274.0f).expanded (4.0f * b.s + 2.0f);
}

void paintBrewSurface (juce::Graphics& g, const CauldronFrame& f)
{
    const auto& b = f.box;
    // The radius is the distance between the two points, about 146 units. The centre lies up and
    // left of the brew's middle (170, 80), so the left edge falls just past the 0.55 stop while
    // the right edge comes close to the deepest colour.
    juce::ColourGradient brew (f.brew.surface, b.at (140.0f, 67.0f), f.brew.deepest, b.at (282.0f, 101.0f), true);
    brew.addColour (0.55, f.brew.deep);
    g.setGradientFill (brew);
    g.fillEllipse (b.rect (58.0f, 59.0f, 224.0f, 42.0f));
}
} // namespace cauldron
