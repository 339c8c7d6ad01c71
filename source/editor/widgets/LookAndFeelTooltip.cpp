/*
 * Sizes and paints tooltips, laying the text out afresh for each step. getTooltipBounds rounds the
 * text's size up and adds 22 pixels across and 14 down; drawTooltip insets the text by 11 and 7,
 * half of that on each side. The two sets of margins have to change together, or the text no
 * longer fits its box evenly.
 */
#include "editor/theme/ThemeFonts.h"
#include "editor/theme/ThemePalette.h"
#include "editor/widgets/OrrinthLookAndFeel.h"

#include <cmath>

juce::TextLayout OrrinthLookAndFeel::tooltipLayout (const juce::String& text) const
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::topLeft);
    s.append (text, theme::mono (theme::typesize::tooltip), theme::paper);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, 300.0f);
    return layout;
}

juce::Rectangle<int> OrrinthLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                           juce::Rectangle<int> parentArea)
{
    const auto layout = tooltipLayout (tipText);
    const auto tw = (int) std::ceil (layout.getWidth());
    const auto th = (int) std::ceil (layout.getHeight());

    // Open away from the nearer screen edges, so the tip never sits under the pointer.
    const auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - tw - 34 : screenPos.x + 18;
    // The offset above the pointer includes the 14 pixels of margin: with the pointer at 900 and
    // text 20 high, the tip starts at 860, is 34 high and ends at 894, six pixels clear.
    const auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - th - 20 : screenPos.y + 6;

    // Shrunk to fit when larger than the parent, then shifted inside it.
    return juce::Rectangle<int> (x, y, tw + 22, th + 14).constrainedWithin (parentArea);
}

void OrrinthLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto w = (float) width, h = (float) height;
    g.fillAll (theme::ink95);
    g.setColour (theme::goldC.withAlpha (0.5f));
    g.drawRect (juce::Rectangle<float> (0.5f, 0.5f, w - 1.0f, h - 1.0f), 1.0f);
    g.setColour (theme::goldC);
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, 1.5f));
    tooltipLayout (text).draw (g, juce::Rectangle<float> (11.0f, 7.0f, w - 22.0f, h - 14.0f));
}
