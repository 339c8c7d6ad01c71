#include "editor/widgets/KnobGeometry.h"
#include "editor/theme/FocusMarks.h"
#include "editor/widgets/OrrinthLookAndFeel.h"
#include "editor/theme/ThemePalette.h"

void OrrinthLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float pos,
                                           float startAngle, float endAngle, juce::Slider& slider)
{
    const auto k = knobGeometry (juce::Rectangle<int> (x, y, width, height).toFloat(), pos, startAngle, endAngle);
    // A setting that can go either side of zero lights its arc from zero's place, so a neutral
    // 0 st or 0 dB shows no arc rather than a half-lit one that reads as a boost.
    const auto fromZero = slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0;
    const auto arcStart = fromZero ? startAngle + (float) slider.valueToProportionOfLength (0.0) * (endAngle - startAngle)
                                   : startAngle;
    const auto fillColour = slider.findColour (juce::Slider::rotarySliderFillColourId);
    const juce::PathStrokeType stroke (k.strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const auto arc = [&] (float from, float to)
    {
        juce::Path p;
        p.addCentredArc (k.centre.x, k.centre.y, k.arcRadius, k.arcRadius, 0.0f, from, to, true);
        return p;
    };

    g.setColour (theme::ink70);
    g.strokePath (arc (startAngle, endAngle), stroke);

    // A glow under the value arc. At pos 0 the arc has no length and the stroker draws nothing,
    // not even the round caps, so an empty knob shows only its track.
    const auto value = arc (arcStart, k.valueAngle);
    g.setColour (fillColour.withAlpha (0.28f));
    g.strokePath (value, juce::PathStrokeType (k.strokeWidth + 3.0f, juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded));
    g.setColour (fillColour);
    g.strokePath (value, stroke);

    const auto kr = k.domeRadius;
    const auto dome = juce::Rectangle<float> (2.0f * kr, 2.0f * kr).withCentre (k.centre);
    g.setGradientFill (juce::ColourGradient (theme::ink80, k.centre.x, k.centre.y - 0.5f * kr,
                                             theme::ink95, k.centre.x, k.centre.y + kr, true));
    g.fillEllipse (dome);
    // The dome's rim turns gold while the knob has the keyboard focus.
    const auto focused = focusmarks::showFor (slider);
    g.setColour (focused ? theme::goldC : theme::ink70);
    g.drawEllipse (dome, focused ? 1.5f : 1.0f);

    g.setColour (theme::paper.withMultipliedAlpha (slider.isEnabled() ? 1.0f : disabledFade));
    g.drawLine (k.pointer, 2.0f);
}
