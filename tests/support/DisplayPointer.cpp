/*
 * Sends fake pointer events over its own X connection, which the caller must find open through
 * isReady() before any step, since the steps use it unchecked.
 */
#include "DisplayPointer.h"

#include "MessagePump.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

DisplayPointer::DisplayPointer() : display (XOpenDisplay (nullptr)) {}

DisplayPointer::~DisplayPointer()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

void DisplayPointer::moveTo (juce::Component& c, juce::Point<int> where)
{
    const auto onScreen = c.localPointToGlobal (where);
    XTestFakeMotionEvent (display, -1, onScreen.x, onScreen.y, CurrentTime);
    settle();
}

void DisplayPointer::press()
{
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    settle();
}

void DisplayPointer::release()
{
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    settle();
}

void DisplayPointer::settle()
{
    // Waits until the server has processed the request, so its events exist before the pump runs.
    XSync (display, False);
    pumpMessages (40);
}
