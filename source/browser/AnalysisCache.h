#pragma once

#include "browser/FileFacts.h"

#include <optional>
#include <unordered_map>

// What the browser found in files it has seen, kept on disk (~/.cache/Orrinth/Browser.cache)
// so a folder opened again fills in at once. An entry answers only for the file exactly as it
// was (path, size and modification time); a changed file is analysed again. A damaged or
// foreign cache file is ignored and rewritten. Any thread: every method locks.
class AnalysisCache
{
public:
    explicit AnalysisCache (juce::File onDisk);

    std::optional<FileFacts> find (const FileKey&) const;
    void store (const FileKey&, const FileFacts&);
    // Writes the entries if any changed since the last save, beside the file first and then in
    // its place. False when the disk refused.
    bool save();
    int size() const;

    // Where the cache lives by default: $XDG_CACHE_HOME/Orrinth, else ~/.cache/Orrinth.
    static juce::File defaultFile();

private:
    struct Entry
    {
        FileKey key;
        FileFacts facts;
    };
    void load();

    const juce::File file;
    mutable juce::CriticalSection lock;
    std::unordered_map<juce::String, Entry> entries; // by path
    bool dirty = false;
};
