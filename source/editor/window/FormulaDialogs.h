#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class OrrinthContent;

// The SAVE FORMULA and LOAD buttons: an asynchronous dialog held by the window, then the
// processor's saveFormula or loadFormula and a status-line message. The completion steps are
// separate so they can be run with a chosen file; they hold the window only weakly and do
// nothing once it has closed.
namespace formuladialogs
{
void openSaveDialog (OrrinthContent&);
void openLoadDialog (OrrinthContent&);

void saveChosen (juce::Component::SafePointer<OrrinthContent>, const juce::File& chosen);
void loadChosen (juce::Component::SafePointer<OrrinthContent>, const juce::File& chosen);

// Loads the formula (one undo step) and says on the status line how it went.
void loadAndReport (OrrinthContent&, const juce::File&);
} // namespace formuladialogs
