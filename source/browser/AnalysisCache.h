#pragma once

#include "browser/FileFacts.h"

#include <optional>
#include <unordered_map>

// What the browser found in files it has seen, kept on disk (~/.cache/Orrinth/Browser.cache)
// so a folder opened again fills in at once. Facts are kept by the file's content (a hash of
// its bytes), and each path remembers which content it had (by size and modification time):
// a file moved or renamed finds its facts again by content without being decoded, a changed
// file is analysed again. A damaged cache file, or one from another version of the analysis,
// is ignored and rewritten. Any thread: every method locks.
class AnalysisCache
{
public:
    explicit AnalysisCache (juce::File onDisk);

    // The facts of a file exactly as it was when last seen at that path.
    std::optional<FileFacts> find (const FileKey&) const;
    // The facts of any file with these contents.
    std::optional<FileFacts> findContent (const juce::String& contentHash) const;
    // An empty hash (a file too large to read, say) keeps the facts for this path alone.
    void store (const FileKey&, const juce::String& contentHash, const FileFacts&);
    // Writes the entries if any changed since the last save, beside the file first and then in
    // its place. False when the disk refused.
    bool save();
    int size() const;

    // Any thread: the hash a file's content is known by; empty when it cannot be read.
    static juce::String contentHashOf (const juce::File&);
    // Where the cache lives by default: $XDG_CACHE_HOME/Orrinth, else ~/.cache/Orrinth.
    static juce::File defaultFile();

private:
    struct PathEntry
    {
        FileKey key;
        juce::String content;
    };
    static juce::String contentKey (const FileKey&, const juce::String& contentHash);
    void load();

    const juce::File file;
    mutable juce::CriticalSection lock;
    std::unordered_map<juce::String, PathEntry> paths;     // by path
    std::unordered_map<juce::String, FileFacts> contents; // by content key
    bool dirty = false;
};
