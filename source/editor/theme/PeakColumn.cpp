#include "editor/theme/ThemePainters.h"

namespace theme
{
void drawPeakColumn (juce::Graphics& g, int x, float middle, float peak, int plotHeight, juce::Colour colour)
{
    const auto half = juce::jmax (peak * (float) plotHeight * 0.5f, 1.0f);
    g.setColour (colour.withAlpha (0.3f));
    g.drawVerticalLine (x, middle - half - 2.5f, middle + half + 2.5f);
    g.setColour (colour);
    g.drawVerticalLine (x, middle - half, middle + half);
}
} // namespace theme
