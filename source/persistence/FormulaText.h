#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace persistence
{
// Any thread but the audio thread: these read files and allocate.
// Formulas come from anywhere, and the framework's XML reader is built for trusted text: it
// recurses per nesting level, expands entities a document declares for itself (without limit)
// and would fetch external ones from disk. So a formula is read only when it is a regular
// file of at most mostFormulaBytes, declares no DTD, nests no deeper than mostXmlDepth and
// holds at most mostTreeNodes elements; its text is parsed without any file context.
inline constexpr juce::int64 mostFormulaBytes = 64 * 1024 * 1024; // the 32 MiB of audio in Base64, and room to spare
inline constexpr int mostXmlDepth = 16;

// Does the XML text pass those bounds? (The parse itself comes after.)
bool isPlainShallowXml (const juce::String& text);

// The recipe tree a formula file holds: a valid tree of type "PARAMS", else an invalid one.
juce::ValueTree readFormulaTree (const juce::File&);

// A few words on the kick's character, kept by its maker on the formula's root (LOAD's list
// shows them under its name). It belongs to the file, not to the recipe: loading leaves it out.
inline constexpr const char* formulaDescriptionProperty = "description";
inline constexpr int mostDescriptionChars = 160;

// A description as it is kept: one line, its spaces closed up, at most mostDescriptionChars.
juce::String tidyDescription (const juce::String&);
} // namespace persistence
