#include "editor/theme/ThemePainters.h"

#include "editor/theme/ValueNoise.h"

#include <algorithm>

namespace theme
{
void drawDrip (juce::Graphics& g, float x, float y, float len, juce::Colour colour)
{
    // The drip's own randomness: lattice values of a seed made from where it hangs and how long
    // it is, so it keeps its shape from one repaint to the next.
    const auto seed = (int) (7.0f * x) + (int) (13.0f * len);
    const auto N = [seed] (int i) { return noiseLattice (seed, i); };

    const auto w = 4.4f + N (1); // half-width of the neck
    const auto spread = 2.2f * w + std::max (0.0f, 0.08f * len);
    const auto cx = x + 2.5f;
    const auto neck = 4.5f + 0.07f * len;
    const auto bx = cx + 0.07f * len * N (2); // longer drips swing their bulb further aside
    const auto bulb = 1.05f * w + 0.035f * len;
    const auto yb = y + len;
    const auto n = 0.55f * w;

    juce::Path outline;
    outline.startNewSubPath (cx - spread, y);
    outline.cubicTo (cx - spread, y + 0.85f * neck, cx - 1.8f * w, y + neck, cx - 0.5f * w, y + neck + 1.5f);
    outline.cubicTo (cx - 0.55f * w, y + 0.35f * len, bx - 0.55f * n, y + 0.62f * len, bx - 0.5f * n, yb - 0.6f * bulb);
    outline.lineTo (bx + 0.5f * n, yb - 0.6f * bulb);
    outline.cubicTo (bx + 0.55f * n, y + 0.62f * len, cx + 0.55f * w, y + 0.35f * len, cx + 0.5f * w, y + neck + 1.5f);
    outline.cubicTo (cx + 1.8f * w, y + neck, cx + spread, y + 0.85f * neck, cx + spread, y);
    outline.closeSubPath();

    g.setColour (colour);
    g.fillPath (outline);
    g.fillEllipse (bx - bulb, yb - 1.15f * bulb, 2.0f * bulb, 2.3f * bulb);

    const auto a = 3.2f + N (5);
    g.fillEllipse (cx + spread + 3.0f + 2.0f * N (4), y + 0.6f * neck, a, a);
    if (N (3) > -0.2f)
    {
        const auto b = 2.4f + 0.6f * N (7);
        g.fillEllipse (cx - spread - 5.0f + 2.0f * N (6), y + 0.4f * neck, b, b);
    }
    if (len > 30.0f)
        g.fillEllipse (bx + bulb + 2.0f + 2.0f * N (8), yb + 0.9f * bulb, 2.6f, 2.6f);

    g.setColour (colour.brighter (0.55f).withAlpha (colour.getFloatAlpha() * 0.45f));
    g.drawLine (cx - 0.15f * w, y + neck + 4.0f, bx - 0.15f * n, yb - 1.6f * bulb, 1.2f);
    g.fillEllipse (bx - 0.45f * bulb - 0.8f, yb - 0.35f * bulb - 0.8f, 1.9f, 1.9f);
}
} // namespace theme
