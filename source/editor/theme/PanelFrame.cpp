#include "editor/theme/ThemePainters.h"

#include "editor/theme/ThemePalette.h"
#include "editor/theme/WobblyPaths.h"

namespace theme
{
void drawPanelFrame (juce::Graphics& g, juce::Rectangle<float> r, int seed, float offset, float glowAlpha)
{
    // The shadow edge wobbles a little more the further it sits behind the panel.
    g.setColour (pink.withAlpha (glowAlpha));
    g.strokePath (wobblyRect (r.translated (offset, offset), seed + 1, 1.4f + 0.1f * offset, 14.0f),
                  juce::PathStrokeType (2.0f));

    g.setColour (ink90);
    g.fillRect (r);

    g.setColour (paper.withAlpha (0.28f));
    g.strokePath (wobblyRect (r, seed, 1.2f, 14.0f), juce::PathStrokeType (1.0f));
}
} // namespace theme
