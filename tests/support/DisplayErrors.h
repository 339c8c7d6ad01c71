#pragma once

// Tests share one virtual display, so a window of another test's process can vanish while the
// framework asks about it (a query of the window tree in a modal dialog's focus check, say).
// A host installs an X error handler of its own; a test process has none, and Xlib's default
// one ends the process on that harmless BadWindow. This installs a handler that lets a request
// about a vanished window fail quietly, as a host's does, and hands every other error to the
// handler before it. Call once, before any window is made.
void tolerateVanishedWindows();
