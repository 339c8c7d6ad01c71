#pragma once

#include "browser/FileFacts.h"
#include "threads/SerialTask.h"

#include <functional>
#include <optional>
#include <unordered_map>

// What the browser found in files it has seen, kept on disk (~/.cache/Orrinth/Browser.cache)
// so a folder opened again fills in at once. Facts are kept by the file's content (a hash of
// its bytes), and each path remembers which content it had (by size and modification time):
// a file moved or renamed finds its facts again by content without being decoded, a changed
// file is analysed again. The file is read when the cache is first asked, not when it is made,
// and its bytes are walked within bounds of the cache's own before anything is built: a
// damaged cache file, one larger than a cache writes, or one from another version of the
// analysis, is ignored and rewritten. It keeps at most mostEntries paths and as many contents,
// letting go of those seen longest ago. Any thread: every method locks.
class AnalysisCache
{
public:
    // The most paths, and the most contents, kept.
    static constexpr int mostEntries = 10000;
    // The most bytes the file holds, packed or unpacked; a save lets go of the entries seen
    // longest ago until they fit.
    static constexpr size_t mostBytes = 32 * 1024 * 1024;

    // Any thread: nothing is read yet.
    explicit AnalysisCache (juce::File onDisk);
    // Any thread but the writer's: waits for a save asked for.
    ~AnalysisCache();

    // The facts of a file exactly as it was when last seen at that path.
    std::optional<FileFacts> find (const FileKey&);
    // The facts of any file with these contents.
    std::optional<FileFacts> findContent (const juce::String& contentHash);
    // An empty hash (a file too large to read, say) keeps the facts for this path alone.
    void store (const FileKey&, const juce::String& contentHash, const FileFacts&);
    // Writes the entries if any changed since the last save, beside the file first and then in
    // its place. False when the disk refused.
    bool save();
    // The same save on the cache's own thread; returns at once.
    void saveInBackground();
    int size();

    // Any thread: the hash a file's content is known by; empty when it cannot be read or its
    // reader was asked to stop (checked before every read).
    static juce::String contentHashOf (const juce::File&, const std::function<bool()>& shouldStop = {});
    // Where the cache lives by default: $XDG_CACHE_HOME/Orrinth, else ~/.cache/Orrinth.
    static juce::File defaultFile();

private:
    struct PathEntry
    {
        FileKey key;
        juce::String content;
        juce::int64 seen = 0;
    };
    struct ContentEntry
    {
        FileFacts facts;
        juce::int64 seen = 0;
    };
    static juce::String contentKey (const FileKey&, const juce::String& contentHash);
    // With the lock held.
    void loadOnce();
    juce::MemoryBlock body() const;

    const juce::File file;
    juce::CriticalSection lock;
    std::unordered_map<juce::String, PathEntry> paths;       // by path
    std::unordered_map<juce::String, ContentEntry> contents; // by content key
    juce::int64 clock = 0; // the order entries were last seen in, kept on disk
    bool loaded = false, dirty = false;
    SerialTask writer { [this] { save(); } }; // last, so it has finished before the rest goes
};
