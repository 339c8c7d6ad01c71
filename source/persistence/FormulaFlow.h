#pragma once

#include <juce_core/juce_core.h>

// What the SAVE FORMULA and LOAD buttons need around saveFormula and loadFormula: the default
// place, the forced extension and the status-line texts.
namespace formula
{
// Any thread (the editor calls them on the message thread).
inline constexpr const char* extension = "kickformula";
inline constexpr const char* filePattern = "*.kickformula";
inline constexpr const char* suggestedName = "MyKick.kickformula";
inline constexpr const char* saveTitle = "Seal this formula";
inline constexpr const char* openTitle = "Open a formula";

juce::File defaultFolder(); // Documents/Orrinth

// What SAVE FORMULA offers in `folder`: the recipe's own formula name when it has one (the
// formula last loaded or saved), else suggestedName, numbered on (" 2", " 3") past the names
// the folder already holds.
juce::File suggestedFile (const juce::File& folder, const juce::String& formulaName);

// The chosen file with its extension replaced by (or given) "kickformula": Kick.v2 -> Kick.kickformula.
juce::File targetFor (const juce::File& chosen);

juce::String sealedMessage (const juce::File& chosen); // "formula sealed: " + name without extension
juce::String writeFailedMessage();
juce::String rejectedMessage();                                   // not XML, empty, wrong root
juce::String loadedMessage (const juce::File&, int missingCount); // success, or how many samples are missing
} // namespace formula
