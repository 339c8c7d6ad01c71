/*
 * Builds outlines by walking straight or circular geometry in short segments and pushing the
 * vertices sideways by seeded noise. The line and the rectangle share edgeBetween for direction
 * and normal and wobbleSegments for the vertex count, while the ellipse takes its count from the
 * caller and varies the radius instead. liquify works on a finished path, bending its points with
 * sines rather than noise.
 */
#include "editor/theme/WobblyPaths.h"

#include "editor/theme/ValueNoise.h"

#include <cmath>

namespace theme
{
namespace
{
// Far beyond any edge the editor draws; keeps a silly step from building a gigantic path.
constexpr float maxSegments = 100000.0f;

struct Edge
{
    float length;
    juce::Point<float> direction, normal;
};

Edge edgeBetween (juce::Point<float> a, juce::Point<float> b)
{
    const auto length = a.getDistanceFrom (b);
    // Written as a negated test so that a NaN length also lands here; the division below needs a
    // length above zero.
    if (! (length > 0.0f))
        return { 0.0f, {}, {} };
    const auto d = (b - a) / length;
    // With y running down the screen, an edge going right has its normal pointing down. Along
    // wobblyRect's clockwise outline, positive noise therefore pushes inwards.
    return { length, d, { -d.y, d.x } };
}
} // namespace

int wobbleSegments (float length, float step)
{
    const auto raw = step > 0.0f ? length / step : 0.0f;
    // Limited before the cast, as converting a float too large for int is undefined. Length 100 at
    // step 8 gives 12.5, so 12 segments; a step of zero or below gives 0, which becomes 2.
    const auto n = (int) std::min (std::isfinite (raw) ? raw : 0.0f, maxSegments);
    return n < 3 ? 2 : n;
}

juce::Path wobblyLine (juce::Point<float> a, juce::Point<float> b, int seed, float amp, float step)
{
    juce::Path p;
    const auto e = edgeBetween (a, b);
    if (e.length == 0.0f) // no direction to wobble across: a plain (invisible) segment
    {
        p.startNewSubPath (a);
        p.lineTo (b);
        return p;
    }

    const auto n = wobbleSegments (e.length, step);
    p.preallocateSpace (3 * (n + 1));
    for (int k = 0; k <= n; ++k)
    {
        const auto point = a + e.direction * ((float) k * e.length / (float) n)
                         + e.normal * (amp * noise (seed, 0.8f * (float) k));
        if (k == 0)
            p.startNewSubPath (point);
        else
            p.lineTo (point);
    }
    return p;
}

juce::Path wobblyRect (juce::Rectangle<float> r, int seed, float amp, float step)
{
    const juce::Point<float> corners[] { r.getTopLeft(), r.getTopRight(), r.getBottomRight(), r.getBottomLeft() };

    juce::Path p;
    int counter = 0; // runs on across corners, so the wobble is continuous along the outline
    for (int edge = 0; edge < 4; ++edge)
    {
        const auto from = corners[edge];
        const auto e = edgeBetween (from, corners[(edge + 1) % 4]);
        const auto n = wobbleSegments (e.length, step);

        if (edge == 0)
            p.startNewSubPath (from);
        else
            p.lineTo (from);

        if (e.length == 0.0f) // a flat rectangle: nothing to wobble along this edge
            continue;
        // Both ends are left out: k = 0 is the corner already added, and k = n is the next edge's
        // corner, or the start that closeSubPath returns to.
        for (int k = 1; k < n; ++k)
            p.lineTo (from + e.direction * ((float) k * e.length / (float) n)
                      + e.normal * (amp * noise (seed, 0.9f * (float) (counter + k))));
        counter += n;
    }
    p.closeSubPath();
    return p;
}

juce::Path wobblyEllipse (float cx, float cy, float radius, int seed, float amp, int points)
{
    juce::Path p;
    if (points <= 0) // no segments, no circle
        return p;

    p.preallocateSpace (3 * (points + 1) + 1);
    for (int k = 0; k <= points; ++k)
    {
        // The last vertex reuses index 0 because the noise does not repeat: with 20 points, index
        // 20 would sample position 7, not 0, and miss the start.
        const auto j = k == points ? 0 : k;
        const auto angle = juce::MathConstants<float>::twoPi * (float) j / (float) points;
        const auto rho = radius + amp * noise (seed, 0.35f * (float) j);
        const juce::Point<float> point { cx + rho * std::cos (angle), cy + rho * std::sin (angle) };
        if (k == 0)
            p.startNewSubPath (point);
        else
            p.lineTo (point);
    }
    p.closeSubPath();
    return p;
}

juce::Path liquify (const juce::Path& src, int t, float ampX, float ampY)
{
    const auto phase = (float) t;
    const auto bend = [&] (float x, float y)
    {
        // Both sines read the unmoved x and y, so a point shifts by at most ampX across and ampY
        // down.
        return juce::Point<float> { x + ampX * std::sin (0.012f * x + 0.075f * y + phase),
                                    y + ampY * std::sin (0.04f * x + 0.02f * y + 0.7f * phase) };
    };

    juce::Path out;
    for (juce::Path::Iterator it (src); it.next();)
    {
        using E = juce::Path::Iterator::PathElementType;
        switch (it.elementType)
        {
            case E::startNewSubPath: out.startNewSubPath (bend (it.x1, it.y1)); break;
            case E::lineTo:          out.lineTo (bend (it.x1, it.y1)); break;
            case E::quadraticTo:     out.quadraticTo (bend (it.x1, it.y1), bend (it.x2, it.y2)); break;
            case E::cubicTo:         out.cubicTo (bend (it.x1, it.y1), bend (it.x2, it.y2), bend (it.x3, it.y3)); break;
            case E::closePath:       out.closeSubPath(); break;
        }
    }
    // The winding rule is not among the elements copied above; without this, an even-odd source
    // could lose its holes.
    out.setUsingNonZeroWinding (src.isUsingNonZeroWinding());
    return out;
}
} // namespace theme
