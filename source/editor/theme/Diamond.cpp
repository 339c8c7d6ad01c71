/*
 * Joins the midpoints of a rectangle's sides into a diamond, and paints one over an enlarged,
 * translucent copy of itself.
 */
#include "editor/theme/ThemePainters.h"

namespace theme
{
juce::Path diamondIn (juce::Rectangle<float> square)
{
    juce::Path diamond;
    diamond.startNewSubPath (square.getCentreX(), square.getY());
    diamond.lineTo (square.getRight(), square.getCentreY());
    diamond.lineTo (square.getCentreX(), square.getBottom());
    diamond.lineTo (square.getX(), square.getCentreY());
    diamond.closeSubPath();
    return diamond;
}

void fillLitDiamond (juce::Graphics& g, const juce::Path& diamond, juce::Rectangle<float> square, juce::Colour colour, float glowAlpha)
{
    auto glow = diamond;
    // Scaling about the square's centre keeps the glow concentric; about the origin it would shift
    // as well as grow.
    glow.applyTransform (juce::AffineTransform::scale (1.7f, 1.7f, square.getCentreX(), square.getCentreY()));
    g.setColour (colour.withAlpha (glowAlpha));
    g.fillPath (glow);
    g.setColour (colour);
    g.fillPath (diamond);
}
} // namespace theme
