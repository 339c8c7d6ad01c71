#pragma once

#include <juce_core/juce_core.h>

// The folder each kind of file dialog last took a file from or saved one to, kept per user in
// ~/.config/Orrinth/Folders.settings, so the next dialog of that kind opens where the producer
// was, in this session, another instance or the next start. Message thread.
namespace dialogfolders
{
enum class Kind
{
    samples,  // a layer's sample
    formulas, // LOAD and SAVE FORMULA
    kicks     // SAVE WAV
};

// The folder to open in: the last one of the kind (or its nearest parent that still exists);
// `fallback` when none was kept.
juce::File startFolder (Kind, const juce::File& fallback);

// The user's music folder (or its nearest parent that exists): where a first dialog for
// samples opens, rather than wherever the process happened to be started. Any thread.
juce::File musicFolder();

// Keeps the folder of a file the producer chose (or typed) in a dialog of the kind.
void remember (Kind, const juce::File& chosen);

// Where the folders are kept. Any thread.
juce::File file();

// The folder itself or its nearest existing ancestor, at most up to the root. Any thread.
juce::File nearestExistingFolder (const juce::File& folder);
} // namespace dialogfolders
