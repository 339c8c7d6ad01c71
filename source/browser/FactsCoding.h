#pragma once

#include "browser/FileFacts.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

// The browser cache's form of a file's facts: a small tree, waves and shapes packed as 16-bit
// values with their scale. Reading checks everything, so a damaged entry is refused rather
// than trusted. Any thread.
namespace factscoding
{
// Fills the given entry's properties.
void write (const FileFacts&, juce::ValueTree& entry);
std::optional<FileFacts> read (const juce::ValueTree& entry);
} // namespace factscoding
