#pragma once

// Real windows on a bare virtual display (xvfb, no window manager): the framework looks up the
// window manager's atoms without creating them and then uses them anyway, which the display
// refuses when no window manager ever created them. Creating them first, on a connection kept
// open so the display never resets, lets tests put real windows and dialogs on screen.
// Does nothing without a display.
void createWindowManagerAtoms();
