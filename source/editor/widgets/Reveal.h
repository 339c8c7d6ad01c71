#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Scrolls the nearest enclosing viewport (the shelf) just far enough that the component can be
// seen whole: keyboard focus moving to a strip off to the side brings it into view. Message thread.
void revealInViewport (juce::Component&);
