/*
 * Draws a sheet's title block and its small section captions at fixed offsets from the top left,
 * with the width setting how far the title block reaches.
 */
#include "editor/showcase/SheetCaptions.h"

#include "editor/theme/Theme.h"

namespace sheet
{
void drawTitle (juce::Graphics& g, const juce::String& title, const juce::String& subtitle, int width)
{
    g.setFont (theme::display (32.0f).withExtraKerningFactor (0.03f));
    g.setColour (theme::goldC);
    // Taking 48 off the width leaves the same 24 pixel margin on both sides; longer text ends in
    // an ellipsis.
    g.drawText (title, 24, 12, width - 48, 36, juce::Justification::centredLeft, true);

    g.setFont (theme::serifItalic (12.5f));
    g.setColour (theme::ink20);
    g.drawText (subtitle, 24, 44, width - 48, 20, juce::Justification::centredLeft, true);

    g.setColour (theme::goldC.withAlpha (0.7f));
    g.strokePath (theme::wobblyLine ({ 24.0f, 68.0f }, { (float) width - 24.0f, 68.0f }, 19, 0.9f, 12.0f),
                  juce::PathStrokeType (1.0f));
    // Drips at the right end, clear of the first section's caption.
    theme::drawDrip (g, (float) width - 97.0f, 68.0f, 20.0f, theme::pink);
    // Both drips start at y = 68, the height of the wobbly line, so they hang from it.
    theme::drawDrip (g, (float) width - 62.0f, 68.0f, 34.0f, theme::pink);
}

void drawSectionCaption (juce::Graphics& g, const juce::String& caption, float x, float y)
{
    g.setFont (theme::monoSemi (10.0f).withExtraKerningFactor (0.14f));
    g.setColour (theme::goldDim);
    // The slashes are added here, so callers pass the bare caption.
    g.drawText ("// " + caption, juce::Rectangle<float> (x, y, 400.0f, 14.0f), juce::Justification::centredLeft, true);
}
} // namespace sheet
