#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the display shows of a component on screen, read back from the X server: the pixels a
// producer sees, which stay as they were until the framework is asked to paint them again.
// Compared with the component's window painted afresh, it tells a picture gone stale. A null
// image without a display.
namespace screenpixels
{
juce::Image shown (juce::Component&);

// The same area of the component's window painted afresh, as the next repaint would show it.
juce::Image painted (juce::Component&);

// How many pixels differ by more than `tolerance` in any colour channel.
int differing (const juce::Image&, const juce::Image&, int tolerance = 24);
} // namespace screenpixels
