#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Paints a component and its children offscreen, at `scale` image pixels per component pixel.
// No window or display is involved, so it works on a headless machine and gives the same
// pixels wherever the same code and embedded fonts run.
juce::Image snapshot (juce::Component&, float scale);
