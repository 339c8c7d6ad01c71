/*
 * Paints the button in layers: hover fill, wobbly outline, hooked arrow, then the focus mark on
 * top. The arrow's geometry is built once, for the back direction, and reflected for forward, so a
 * change to its shape reaches both. A disabled button takes the same path with its colours faded.
 */
#include "editor/widgets/UndoArrowButton.h"
#include "editor/theme/FocusMarks.h"

#include "editor/theme/ThemePainters.h"
#include "editor/theme/ThemePalette.h"
#include "editor/theme/WobblyPaths.h"
#include "editor/widgets/OrrinthLookAndFeel.h"

UndoArrowButton::UndoArrowButton (Direction d)
    : PrimaryButton (d == Direction::back ? "undo" : "redo"), direction (d)
{
}

void UndoArrowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Half a pixel in, so the one-pixel outline is centred on pixels and not cut at the edge.
    const auto box = getLocalBounds().toFloat().reduced (0.5f);
    const auto fade = isEnabled() ? 1.0f : OrrinthLookAndFeel::disabledFade;
    g.setColour ((highlighted || down ? theme::ink80 : juce::Colours::transparentBlack).withMultipliedAlpha (fade));
    g.fillRect (box);
    g.setColour ((highlighted ? theme::goldC.withAlpha (0.8f) : theme::ink20.withAlpha (0.7f)).withMultipliedAlpha (fade));
    g.strokePath (theme::wobblyRect (box, direction == Direction::back ? 31 : 37, 0.6f, 7.0f), juce::PathStrokeType (1.0f));

    // Drawn for undo; redo is its mirror image.
    const auto c = box.getCentre();
    // The arrow scales with the shorter side: a 26 by 22 button leaves a 25 by 21 box, so r is
    // 5.46.
    const auto r = juce::jmin (box.getWidth(), box.getHeight()) * 0.26f;
    juce::Path arrow;
    arrow.startNewSubPath (c.x + r, c.y + r);
    arrow.quadraticTo (c.x + r, c.y - r * 0.6f, c.x - r * 0.2f, c.y - r * 0.6f);
    arrow.lineTo (c.x - r, c.y - r * 0.6f);
    juce::Path head;
    // The shaft ends at -r, between the head's tip (-1.45 r) and its base (-0.55 r), so its
    // rounded end is hidden under the head.
    head.addTriangle (c.x - r * 1.45f, c.y - r * 0.6f, c.x - r * 0.55f, c.y - r * 1.2f, c.x - r * 0.55f, c.y);
    if (direction == Direction::forward)
    {
        const auto mirror = juce::AffineTransform::scale (-1.0f, 1.0f, c.x, c.y);
        arrow.applyTransform (mirror);
        head.applyTransform (mirror);
    }
    g.setColour (theme::paper.withMultipliedAlpha (fade));
    g.strokePath (arrow, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.fillPath (head);

    if (focusmarks::showFor (*this))
        theme::drawFocusMark (g, box);
}
