/*
 * Interns window-manager atom names through an X connection that is opened on the first call and
 * never closed; without a display it does nothing.
 */
#include "DisplayAtoms.h"

#include <X11/Xlib.h>

#include <initializer_list>

void createWindowManagerAtoms()
{
    static Display* const display = XOpenDisplay (nullptr); // kept open: atoms live while a client stays
    if (display == nullptr)
        return;
    // False makes the server create names it lacks.
    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                              "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                              "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        XInternAtom (display, name, False);
    XSync (display, False);
}
