#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// The window's size arithmetic: the content is always laid out at the design size and scaled
// uniformly into whatever size the host gives the editor.
namespace editorscale
{
inline constexpr int designWidth = 820;
inline constexpr int designHeight = 780;
inline constexpr int minWidth = 656, minHeight = 624;
inline constexpr int maxWidth = 1640, maxHeight = 1560;
inline constexpr double aspectRatio = (double) designWidth / (double) designHeight;
inline constexpr float smallestOpeningScale = 0.8f;

// What a window adds around the editor: a title bar above it (a host's, or the Standalone's
// with its Options button) and a thin border. The editor opens with room left for them, so the
// whole window fits the display's user area.
inline constexpr int titleBarAllowance = 40, borderAllowance = 8;
juce::Rectangle<int> roomInside (juce::Rectangle<int> displayUserArea);

// The scale the editor opens at: as large as the room inside the display's user area allows,
// never above 1 and never below 0.8 (a smaller window would be unreadable); 1 without a display.
float openingScale (std::optional<juce::Rectangle<int>> displayUserArea);
juce::Point<int> openingSize (std::optional<juce::Rectangle<int>> displayUserArea);

// The uniform scale that fits the design into a window of this size.
float fitScale (int width, int height);

// Scales the design by fitScale and centres it, with equal margins where the aspect ratio is off.
juce::AffineTransform contentTransform (int width, int height);
} // namespace editorscale
