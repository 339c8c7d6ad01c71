/*
 * Derives a knob's measurements from its area and position, scaling most with the diameter.
 */
#include "editor/widgets/KnobGeometry.h"

#include <algorithm>
#include <cmath>

KnobGeometry knobGeometry (juce::Rectangle<float> area, float pos, float startAngle, float endAngle)
{
    const auto inner = area.reduced (2.0f);
    const auto d = std::min (inner.getWidth(), inner.getHeight());
    const auto r = d * 0.5f;
    const auto c = inner.getCentre();
    const auto angle = startAngle + pos * (endAngle - startAngle);
    const auto dome = 0.72f * r;
    const auto along = [&] (float distance)
    { return juce::Point<float> { c.x + std::sin (angle) * distance, c.y - std::cos (angle) * distance }; };

    // A 64 x 64 area gives diameter 60, stroke 3.9, arc radius 28 and dome radius 21.6, with the
    // pointer running from 3.24 to about 19 from the centre.
    return { c, d, std::max (3.0f, 0.065f * d), r - 2.0f, dome, angle, { along (0.15f * dome), along (0.88f * dome) } };
}
