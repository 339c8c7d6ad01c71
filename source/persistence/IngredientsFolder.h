#pragma once

#include <juce_core/juce_core.h>

namespace persistence
{
// Any thread but the audio thread: these write files.
// File name of an unpacked ingredient: the slot's display name made a legal file name, "_",
// the 64-bit hash of its Base64 text in lower-case hex, ".flac". The same audio always maps
// to the same name. The display name comes from a path inside a stranger's file, so beyond
// the framework's legal-name rule control characters and leading dots go too; whatever the
// name held, the result is one plain file name inside the folder.
juce::String ingredientFileName (const juce::String& displayName, const juce::String& base64);

// Gives embedded audio a real file again: reuses a file of that name and size, otherwise
// writes it whole (through a temporary file, so a failed write never leaves a short file
// behind). Returns the file, or an invalid file when it could not be written.
juce::File unpackIngredient (const juce::File& folder, const juce::String& displayName, const juce::String& base64,
                             const juce::MemoryBlock& flac);
} // namespace persistence
