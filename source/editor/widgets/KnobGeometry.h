#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the parts of a knob go, apart from the painting, so the gauge's proportions can be
// checked without looking at pixels. Angles: 0 at twelve o'clock, clockwise, in radians.
struct KnobGeometry
{
    juce::Point<float> centre;
    float diameter;    // the smaller side of the area inside a 2-pixel margin
    float strokeWidth; // of track and value arc: grows with the knob, never below 3
    float arcRadius;   // of track and value arc
    float domeRadius;
    float valueAngle;  // where the value arc ends and the pointer points
    juce::Line<float> pointer;
};

KnobGeometry knobGeometry (juce::Rectangle<float> area, float pos, float startAngle, float endAngle);
