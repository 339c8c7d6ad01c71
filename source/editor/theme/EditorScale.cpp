/*
 * Takes the smaller of the width and height ratios to the design, for the opening size within the
 * trimmed display area and for the content within the window.
 */
#include "editor/theme/EditorScale.h"

namespace editorscale
{
juce::Rectangle<int> roomInside (juce::Rectangle<int> area)
{
    return area.withTrimmedTop (titleBarAllowance).reduced (borderAllowance, 0).withTrimmedBottom (borderAllowance);
}

float openingScale (std::optional<juce::Rectangle<int>> area)
{
    if (! area.has_value())
        return 1.0f;
    const auto room = roomInside (*area);
    // A 1000 by 700 area leaves 984 by 652, so height decides: 652 / 780, about 0.836.
    const auto s = juce::jmin ((float) room.getWidth() / (float) designWidth,
                               (float) room.getHeight() / (float) designHeight, 1.0f);
    // The floor outranks fitting: on a small display the result can exceed the room.
    return juce::jmax (s, smallestOpeningScale);
}

juce::Point<int> openingSize (std::optional<juce::Rectangle<int>> area)
{
    const auto s = openingScale (area);
    return { juce::roundToInt ((float) designWidth * s), juce::roundToInt ((float) designHeight * s) };
}

float fitScale (int width, int height)
{
    return juce::jmin ((float) width / (float) designWidth, (float) height / (float) designHeight);
}

juce::AffineTransform contentTransform (int width, int height)
{
    const auto s = fitScale (width, height);
    // Margins are added after scaling, in window units.
    return juce::AffineTransform::scale (s).translated (((float) width - (float) designWidth * s) * 0.5f,
                                                        ((float) height - (float) designHeight * s) * 0.5f);
}
} // namespace editorscale
