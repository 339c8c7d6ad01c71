/*
 * Draws one pour at a given age and keeps nothing between frames. `paintPour` turns the age into a
 * flask visibility, a stream window, a glow window and an effect progress `d`, and calls the
 * helpers back to front. The phases overlap, so the stream starts before the flask has fully
 * tipped and the effect rises while the glow is still up. The helpers do not check the age
 * themselves: their fades rely on the windows tested in `paintPour`, so the two must change
 * together.
 */
#include "editor/cauldron/CauldronDesign.h"

#include "editor/theme/ThemePalette.h"

#include <cmath>

// A pour: a flask tips in above the pot, a stream runs into the brew, the surface glows, and
// one of four effects rises from the splash. Its whole life is 1.6 s.
namespace cauldron
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

float clamp01 (float x) { return juce::jlimit (0.0f, 1.0f, x); }

// The distance from `centre` to `edge` is the radius at which the colour has faded out; `area`
// only limits what is filled.
void fillRadial (juce::Graphics& g, juce::Colour colour, juce::Point<float> centre, juce::Point<float> edge,
                 juce::Rectangle<float> area, bool ellipse)
{
    g.setGradientFill (juce::ColourGradient (colour, centre, juce::Colours::transparentBlack, edge, true));
    if (ellipse)
        g.fillEllipse (area);
    else
        g.fillRect (area);
}

void paintFlask (juce::Graphics& g, const DesignBox& b, const CauldronComponent::Pour& p, float easeIn, float easeOut,
                 float visibility)
{
    // Drawn in its own 40 x 50 space, then scaled, tilted about its neck and hung over the pot.
    juce::Path outline;
    // The path stays open at the neck: filling closes it implicitly, while the stroke leaves the
    // flask's mouth without a line across it.
    outline.startNewSubPath (15.0f, 4.0f);
    outline.lineTo (15.0f, 22.0f);
    outline.lineTo (6.0f, 46.0f);
    outline.quadraticTo (5.0f, 50.0f, 10.0f, 50.0f);
    outline.lineTo (30.0f, 50.0f);
    outline.quadraticTo (35.0f, 50.0f, 34.0f, 46.0f);
    outline.lineTo (25.0f, 22.0f);
    outline.lineTo (25.0f, 4.0f);

    juce::Path liquid;
    liquid.addQuadrilateral (9.5f, 40.0f, 30.5f, 40.0f, 28.0f, 49.0f, 12.0f, 49.0f);

    const auto k = 1.15f * b.s;
    // The pivot is (20, 8) in the flask's own space, scaled by `k` because the rotation follows
    // the scaling. It stays at about (173, 15) in design units while the flask tips anticlockwise
    // by up to 1.15 radians, some 66 degrees. Multiplying both eases rights the flask again as it
    // fades.
    const auto place = juce::AffineTransform::scale (k)
                           .rotated (-1.15f * easeIn * easeOut, 20.0f * k, 8.0f * k)
                           .translated (b.x (150.0f), b.y (6.0f));

    g.setColour (p.colour.withAlpha (0.9f * visibility));
    g.fillPath (liquid, place);
    g.setColour (theme::ink.withAlpha (0.6f * visibility));
    g.fillPath (outline, place);
    g.setColour (theme::paper.withAlpha (visibility));
    g.strokePath (outline, { 1.656f * b.s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded }, place);
}

void paintStream (juce::Graphics& g, const DesignBox& b, const CauldronComponent::Pour& p)
{
    const auto a = p.age;
    // Fades in over ages 0.28 to 0.38 and out over 0.80 to 0.95; at 0.33 it is 0.5 * 1 * 0.9 =
    // 0.45. Outside that window the product would turn negative.
    const auto alpha = juce::jmin ((a - 0.28f) / 0.1f, 1.0f) * juce::jmin ((0.95f - a) / 0.15f, 1.0f) * 0.9f;
    g.setGradientFill (juce::ColourGradient (p.colour.withAlpha (alpha), b.at (172.0f, 44.0f),
                                             p.colour.withAlpha (0.0f), { b.cx, b.y (78.0f) }, false));
    g.fillRect (juce::Rectangle<float> (b.cx - 1.5f * b.s, b.y (44.0f), 3.0f * b.s, 34.0f * b.s));
}

void paintSplashGlow (juce::Graphics& g, const DesignBox& b, const CauldronComponent::Pour& p)
{
    // Half a sine wave across ages 0.5 to 1.3, peaking at 0.45 when the age is 0.9.
    const auto alpha = 0.45f * std::sin (pi * (p.age - 0.5f) / 0.8f);
    fillRadial (g, p.colour.withAlpha (alpha), { b.cx, b.y (78.0f) }, b.at (245.0f, 78.0f),
                b.rect (95.0f, 60.0f, 150.0f, 40.0f), true);
}

void paintVapour (juce::Graphics& g, const DesignBox& b, juce::Colour colour, float d)
{
    const auto radius = (10.0f + 26.0f * d) * b.s;
    const auto y = b.y (62.0f - 18.0f * d);
    const auto alpha = 0.4f * (1.0f - d);
    const std::pair<float, juce::Colour> clouds[] { { b.x (150.0f), theme::paper }, { b.x (190.0f), theme::paper }, { b.cx, colour } };
    for (const auto& [x, c] : clouds)
        fillRadial (g, c.withAlpha (alpha), { x, y }, { x + radius, y },
                    juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre ({ x, y }), true);
}

// An overload beside the backdrop's `paintRings`; the extra colour and progress arguments tell the
// two apart.
void paintRings (juce::Graphics& g, const DesignBox& b, juce::Colour colour, float d)
{
    const std::pair<float, juce::Colour> rings[] { { 0.0f, colour }, { 0.18f, colour }, { 0.36f, theme::goldC } };
    for (const auto& [delay, c] : rings)
    {
        const auto u = clamp01 ((d - delay) / 0.7f);
        // A ring still waiting for its delay must be skipped, or it would show at a quarter of its
        // size and its strongest opacity.
        if (u <= 0.0f)
            continue;
        const auto grow = 0.25f + 0.75f * u;
        g.setColour (c.withAlpha (0.7f * (1.0f - u)));
        g.drawEllipse (juce::Rectangle<float> (120.0f * b.s * grow, 34.0f * b.s * grow).withCentre ({ b.cx, b.y (80.0f) }), 1.4f);
    }
}

void paintDroplets (juce::Graphics& g, const DesignBox& b, juce::Colour colour, float d)
{
    const std::pair<float, float> arcs[] { { -46.0f, 30.0f }, { -24.0f, 48.0f }, { 6.0f, 54.0f }, { 28.0f, 46.0f }, { 48.0f, 28.0f } };
    g.setColour (colour.withAlpha (0.9f * (1.0f - d)));
    for (const auto& [across, height] : arcs)
    {
        // Each droplet leaves the surface at y = 78 and falls back to it at d = 1, by when it has
        // faded out. Halfway, the second one is at x = 170 - 12 = 158 and y = 78 - 48 = 30.
        const juce::Point<float> centre (b.x (170.0f + d * across), b.y (78.0f) - height * b.s * std::sin (pi * d));
        g.fillEllipse (juce::Rectangle<float> (5.2f * b.s, 5.2f * b.s).withCentre (centre));
    }
}

void paintSparkles (juce::Graphics& g, const DesignBox& b, juce::Colour colour, float d)
{
    const struct { float x, y, delay; juce::Colour c; } stars[] {
        { 130.0f, 58.0f, 0.0f, colour }, { 200.0f, 54.0f, 0.08f, theme::goldC }, { 160.0f, 44.0f, 0.16f, colour },
        { 212.0f, 66.0f, 0.24f, theme::goldC }, { 148.0f, 70.0f, 0.32f, colour },
    };
    for (const auto& star : stars)
    {
        const auto u = clamp01 ((d - star.delay) / 0.75f);
        if (u <= 0.0f)
            continue;
        const auto q = std::sin (pi * u);
        juce::Path shape;
        shape.addStar (b.at (star.x, star.y), 4, 2.2f * b.s * q, 6.5f * b.s * q);
        // At u = 1 the rounded `pi` can make the sine a hair below zero; the clamp keeps the
        // opacity valid.
        g.setColour (star.c.withAlpha (clamp01 (0.9f * q)));
        g.fillPath (shape);
    }
}
} // namespace

void paintPour (juce::Graphics& g, const CauldronFrame& f, const CauldronComponent::Pour& p)
{
    const auto& b = f.box;
    const auto a = p.age;

    // The flask eases in with a smoothstep over the first 0.3 s, holds until 1.1 and fades
    // linearly until 1.5. At 0.15 `easeIn` is 0.5, and at 1.3 `easeOut` is 0.5.
    const auto u = clamp01 (a / 0.3f);
    const auto easeIn = u * u * (3.0f - 2.0f * u);
    const auto easeOut = a < 1.1f ? 1.0f : 1.0f - juce::jmin (1.0f, (a - 1.1f) / 0.4f);
    const auto visibility = juce::jmin (easeIn, easeOut);

    if (visibility > 0.01f)
        paintFlask (g, b, p, easeIn, easeOut, visibility);
    if (a > 0.28f && a < 0.95f)
        paintStream (g, b, p);
    if (a > 0.5f && a < 1.3f)
        paintSplashGlow (g, b, p);

    // The effect runs from age 0.55 to 1.4, so 0.975 gives d = 0.5. Nothing is drawn at either
    // end, nor for a `kind` outside 0 to 3.
    const auto d = juce::jlimit (0.0f, 1.0f, (a - 0.55f) / 0.85f);
    if (d <= 0.0f || d >= 1.0f)
        return;
    switch (p.kind)
    {
        case 0: paintVapour (g, b, p.colour, d); break;
        case 1: paintRings (g, b, p.colour, d); break;
        case 2: paintDroplets (g, b, p.colour, d); break;
        case 3: paintSparkles (g, b, p.colour, d); break;
        default: break;
    }
}
} // namespace cauldron
