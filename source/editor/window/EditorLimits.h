#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's size limits: between the smallest and largest sizes at the design's aspect
// ratio, and never larger than the working area of the display it is on leaves room for, with
// the window around it (the Standalone's title bar and frame, or a host's, allowed for as the
// opening size does). A corner drag or a host's resize stops there; one already too large for
// the display shrinks to fit at the next resize. Message thread.
class EditorLimits : public juce::ComponentBoundsConstrainer
{
public:
    // Message thread.
    explicit EditorLimits (juce::Component& editor);

    // The largest editor size (in the editor's own pixels) that fits the display's working
    // area with its window, or no limit beyond the largest size when there is no display.
    // Message thread.
    juce::Point<int> largestFitting() const;

    // Message thread: the framework's limits, then shrunk to what fits the display.
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

private:
    juce::Component& editor;
};
