#pragma once

#include <juce_core/juce_core.h>

// One folder as the sample browser lists it: its sub-folders and the audio files the instrument
// reads (by extension), each sorted by name, names only, nothing opened. A folder that cannot
// be read says why. Any thread.
struct FolderListing
{
    juce::File folder;
    bool readable = true;
    juce::String problem;
    juce::Array<juce::File> folders;
    juce::Array<juce::File> files;

    // At most this many entries are listed from one folder; the rest is cut, and said so.
    static constexpr int mostEntries = 20000;
    bool cut = false;

    static FolderListing of (const juce::File& folder);
};
