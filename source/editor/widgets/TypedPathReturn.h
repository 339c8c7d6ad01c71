#pragma once

// The framework's own file dialog (the one used where the desktop offers no dialog of its own)
// takes a typed or pasted full path in two steps: Return goes to the path's folder and selects
// the file, and only a second Return accepts it. Producers paste a path and expect it taken.
namespace typedpath
{
// Message thread, right after a file dialog is launched: every such dialog now on screen takes
// a typed path naming a file (a valid one for its mode) with the first Return. A typed folder
// still opens that folder, and anything else behaves as the dialog always did.
void acceptOnFirstReturn();
} // namespace typedpath
