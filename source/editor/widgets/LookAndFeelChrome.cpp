/*
 * Each painter here works only from the arguments the framework passes and the shared palette, and
 * keeps nothing between calls. Shapes are laid down back to front, so the order of the drawing
 * calls decides what stays visible. On the scroll bar's thumb and the corner resizer, hovering or
 * dragging changes nothing but the alpha of the gold.
 */
#include "editor/widgets/OrrinthLookAndFeel.h"
#include "editor/theme/FocusMarks.h"
#include "editor/theme/ThemePainters.h"
#include "editor/theme/ThemePalette.h"

// The small furniture: scroll bars, the combo box's body, the window's corner resizer and the
// called-out panel's body.

void OrrinthLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics& g, const juce::Path& path, juce::Image&)
{
    g.setColour (theme::window);
    g.fillPath (path);
    // The rim straddles the path, half of its 1.5 pixels on either side, so a fill made after it
    // would cover the inner half.
    g.setColour (theme::gold.withAlpha (0.55f));
    g.strokePath (path, juce::PathStrokeType (1.5f));
}

void OrrinthLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                        bool vertical, int thumbStart, int thumbSize, bool mouseOver, bool mouseDown)
{
    // A thin 4-pixel rail centred across the bar, whatever the bar's own thickness.
    const auto track = vertical ? juce::Rectangle<int> (x + width / 2 - 2, y, 4, height)
                                : juce::Rectangle<int> (x, y + height / 2 - 2, width, 4);
    // The thumb takes the rail's cross position and thickness and replaces only its start and
    // length. thumbStart is used as a coordinate, not as an offset from x or y: in a vertical bar
    // 12 wide at x 0, a start of 30 and size of 50 fill x 4 to 8, y 30 to 80.
    const auto thumb = vertical ? track.withY (thumbStart).withHeight (thumbSize)
                                : track.withX (thumbStart).withWidth (thumbSize);
    g.setColour (theme::ink95);
    g.fillRect (track);
    g.setColour (theme::goldC.withAlpha (mouseOver || mouseDown ? 0.85f : 0.55f));
    g.fillRect (thumb);
}

void OrrinthLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto w = (float) width, h = (float) height;
    const juce::Rectangle<float> body (0.5f, 0.5f, w - 1.0f, h - 1.0f);
    g.setColour (theme::ink95);
    g.fillRect (body);
    g.setColour (theme::ink70);
    g.drawRect (body, 1.0f);
    // Drawn after the body's fill, which would hide it, and one pixel further in, so that it
    // leaves the outline visible.
    if (focusmarks::showFor (box, true))
        theme::drawFocusMark (g, body.reduced (1.0f));

    juce::Path arrow;
    // The arrow points down and is tied to the right edge and the middle height: in a box of 100
    // by 24 its top runs from (83, 9.5) to (91, 9.5) and its tip is at (87, 15.5).
    arrow.addTriangle (w - 17.0f, h / 2.0f - 2.5f, w - 9.0f, h / 2.0f - 2.5f, w - 13.0f, h / 2.0f + 3.5f);
    g.setColour (theme::goldC);
    g.fillPath (arrow);
}

void OrrinthLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool mouseOver, bool dragging)
{
    const auto fw = (float) w, fh = (float) h;
    g.setColour (theme::goldC.withAlpha (mouseOver || dragging ? 0.85f : 0.45f));
    // Each line joins the bottom edge to the right edge, and a larger f brings it closer to the
    // corner. In a 20 by 20 area, 0.35 joins (7, 19) to (19, 7) and 0.65 joins (13, 19) to (19,
    // 13).
    for (const auto f : { 0.35f, 0.65f, 0.95f })
        g.drawLine (f * fw, fh - 1.0f, fw - 1.0f, f * fh, 1.2f);
}
