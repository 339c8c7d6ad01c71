#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

struct _XDisplay;

// The display's own pointer, moved and pressed through the X test extension: the window gets
// the very events a hand on a mouse would give, button state included, which is what a drag
// needs to be believed (the framework reads the pointer back, and its drag image is a window
// of its own). Each step waits until the display has it and the window has taken it in.
class DisplayPointer
{
public:
    DisplayPointer();
    ~DisplayPointer();
    DisplayPointer (const DisplayPointer&) = delete;
    DisplayPointer& operator= (const DisplayPointer&) = delete;

    bool isReady() const noexcept { return display != nullptr; }

    // The pointer to a point of a component on screen.
    void moveTo (juce::Component&, juce::Point<int>);
    void press();
    void release();

private:
    void settle();

    _XDisplay* display = nullptr;
};
