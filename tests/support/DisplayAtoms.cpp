#include "DisplayAtoms.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <initializer_list>
#include <unistd.h>

namespace
{
// The display may be between two clients of a shared test run and resetting (it does when its
// last client leaves); a connection attempt then fails for a moment, so try again for a while.
Display* connect()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return nullptr;
    for (int attempt = 0; attempt < 150; ++attempt)
    {
        if (auto* display = XOpenDisplay (nullptr))
            return display;
        usleep (20000);
    }
    return nullptr;
}
} // namespace

void createWindowManagerAtoms()
{
    static Display* const display = connect(); // kept open: atoms live while a client stays
    if (display == nullptr)
        return;
    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                              "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                              "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        XInternAtom (display, name, False);
    XSync (display, False);
}
