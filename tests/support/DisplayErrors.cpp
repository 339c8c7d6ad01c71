#include "DisplayErrors.h"

#include <X11/Xlib.h>

namespace
{
XErrorHandler previous = nullptr;

int onError (Display* display, XErrorEvent* event)
{
    if (event->error_code == BadWindow || event->error_code == BadDrawable)
        return 0; // the request about a window that is gone simply fails
    return previous != nullptr ? previous (display, event) : 0;
}
} // namespace

void tolerateVanishedWindows()
{
    previous = XSetErrorHandler (onError);
}
