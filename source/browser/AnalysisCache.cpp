#include "browser/AnalysisCache.h"

#include "browser/FactsCoding.h"
#include "persistence/HostBlob.h"
#include "threads/StoppableInputStream.h"

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <filesystem>

namespace
{
// The cache's own format, and the analysis it holds; a file of another format or analysis is
// not read, and is replaced as files are seen again. Version 3 names notes with C1 as note 36.
const juce::Identifier cacheType { "ORRINTH_BROWSER_CACHE" }, pathType { "P" }, contentType { "C" };
constexpr int cacheVersion = 3;

// The cache is its entries under one root, each with a score of properties at most.
constexpr persistence::TreeBounds cacheBounds { 1, 1 + 2 * AnalysisCache::mostEntries, 32 };

// Lets go of the entries seen longest ago until `keep` are left.
template <typename Entries>
void keepLatest (Entries& entries, size_t keep)
{
    if (entries.size() <= keep)
        return;
    std::vector<typename Entries::iterator> all;
    all.reserve (entries.size());
    for (auto it = entries.begin(); it != entries.end(); ++it)
        all.push_back (it);
    const auto drop = all.size() - keep;
    std::nth_element (all.begin(), all.begin() + (std::ptrdiff_t) drop, all.end(),
                      [] (const auto& a, const auto& b) { return a->second.seen < b->second.seen; });
    for (size_t i = 0; i < drop; ++i)
        entries.erase (all[i]);
}
} // namespace

AnalysisCache::AnalysisCache (juce::File onDisk) : file (std::move (onDisk))
{
}

AnalysisCache::~AnalysisCache()
{
    writer.waitUntilDone();
}

juce::File AnalysisCache::defaultFile()
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});
    // An unset or relative XDG_CACHE_HOME is passed over in favour of ~/.cache.
    const auto base = juce::File::isAbsolutePath (xdg) ? juce::File (xdg) : juce::File ("~/.cache");
    return base.getChildFile ("Orrinth").getChildFile ("Browser.cache");
}

juce::String AnalysisCache::contentHashOf (const juce::File& f, const std::function<bool()>& shouldStop)
{
    // 64-bit FNV-1a over every byte, with the size beside it: a key, not a defence.
    auto opened = std::make_unique<juce::FileInputStream> (f);
    if (! opened->openedOk())
        return {};
    StoppableInputStream in (std::move (opened), shouldStop);
    juce::uint64 hash = 14695981039346656037ull;
    juce::HeapBlock<juce::uint8> chunk (65536);
    for (int got; (got = in.read (chunk.get(), 65536)) > 0;)
        for (int i = 0; i < got; ++i)
            hash = (hash ^ chunk[i]) * 1099511628211ull;
    if (in.stopped())
        return {};
    return juce::String::toHexString ((juce::int64) hash) + ":" + juce::String (in.getTotalLength());
}

juce::String AnalysisCache::contentKey (const FileKey& key, const juce::String& contentHash)
{
    // A hash key starts with a hex digit, so the "path:" prefix keeps the two kinds of key from
    // colliding.
    return contentHash.isNotEmpty() ? contentHash : "path:" + key.path;
}

juce::MemoryBlock AnalysisCache::body() const
{
    // Never more than a cache writes: the packed file and what it unpacks to are both capped, so
    // a damaged file costs at most that much reading whatever it holds. A file that is not a
    // plain file (a pipe, say) is not opened: it could wait for ever.
    std::error_code failed;
    if (! std::filesystem::is_regular_file (file.getFullPathName().toStdString(), failed) || file.getSize() > (juce::int64) mostBytes)
        return {};
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};
    juce::GZIPDecompressorInputStream unzipped (in);
    juce::MemoryOutputStream out;
    juce::HeapBlock<char> chunk (65536);
    for (int got; (got = unzipped.read (chunk.get(), 65536)) > 0;)
    {
        if (out.getDataSize() + (size_t) got > mostBytes)
            return {};
        out.write (chunk.get(), (size_t) got);
    }
    return out.getMemoryBlock();
}

void AnalysisCache::loadOnce()
{
    if (std::exchange (loaded, true))
        return;
    const auto bytes = body();
    const auto tree = persistence::readBoundedTree (bytes.getData(), bytes.getSize(), cacheBounds);
    if (! tree.hasType (cacheType) || (int) tree.getProperty ("version") != cacheVersion
        || (int) tree.getProperty ("analysis") != FitFeatures::version)
        return;

    for (const auto& e : tree)
    {
        const auto seen = (juce::int64) e["seen"];
        if (e.hasType (contentType) && e["key"].toString().isNotEmpty())
        {
            if (auto facts = factscoding::read (e))
                contents[e["key"].toString()] = { std::move (*facts), seen };
        }
        else if (e.hasType (pathType) && e["path"].toString().isNotEmpty())
        {
            PathEntry entry { { e["path"].toString(), (juce::int64) e["size"], (juce::int64) e["modified"] }, e["content"].toString(), seen };
            paths[entry.key.path] = std::move (entry);
        }
        else
            continue;
        clock = std::max (clock, seen);
    }
    keepLatest (paths, (size_t) mostEntries);
    keepLatest (contents, (size_t) mostEntries);
}

std::optional<FileFacts> AnalysisCache::find (const FileKey& key)
{
    const juce::ScopedLock hold (lock);
    loadOnce();
    const auto it = paths.find (key.path);
    if (it == paths.end() || ! (it->second.key == key))
        return std::nullopt;
    const auto facts = contents.find (contentKey (key, it->second.content));
    if (facts == contents.end())
        return std::nullopt;
    // Seen again, which alone is not worth a save: it is kept with the next change.
    it->second.seen = facts->second.seen = ++clock;
    return facts->second.facts;
}

std::optional<FileFacts> AnalysisCache::findContent (const juce::String& contentHash)
{
    const juce::ScopedLock hold (lock);
    loadOnce();
    const auto it = contentHash.isNotEmpty() ? contents.find (contentHash) : contents.end();
    if (it == contents.end())
        return std::nullopt;
    it->second.seen = ++clock;
    return it->second.facts;
}

void AnalysisCache::store (const FileKey& key, const juce::String& contentHash, const FileFacts& facts)
{
    const juce::ScopedLock hold (lock);
    loadOnce();
    paths[key.path] = { key, contentHash, ++clock };
    contents[contentKey (key, contentHash)] = { facts, clock };
    dirty = true;
    // Over the cap, an eighth goes at once, so letting go is not paid on every store.
    if (paths.size() > (size_t) mostEntries || contents.size() > (size_t) mostEntries)
    {
        keepLatest (paths, (size_t) (mostEntries - mostEntries / 8));
        keepLatest (contents, (size_t) (mostEntries - mostEntries / 8));
    }
}

int AnalysisCache::size()
{
    const juce::ScopedLock hold (lock);
    loadOnce();
    return (int) paths.size();
}

void AnalysisCache::saveInBackground()
{
    {
        const juce::ScopedLock hold (lock);
        if (! dirty)
            return; // no thread for nothing to write
    }
    writer.run();
}

bool AnalysisCache::save()
{
    juce::MemoryOutputStream unpacked;
    {
        const juce::ScopedLock hold (lock);
        if (! dirty)
            return true;
        for (;;)
        {
            juce::ValueTree tree (cacheType);
            tree.setProperty ("version", cacheVersion, nullptr);
            tree.setProperty ("analysis", FitFeatures::version, nullptr);
            for (const auto& [path, entry] : paths)
            {
                // A path whose facts have gone is of no more use.
                if (contents.count (contentKey (entry.key, entry.content)) == 0)
                    continue;
                juce::ValueTree e (pathType);
                e.setProperty ("path", path, nullptr);
                e.setProperty ("size", entry.key.size, nullptr);
                e.setProperty ("modified", entry.key.modified, nullptr);
                if (entry.content.isNotEmpty())
                    e.setProperty ("content", entry.content, nullptr);
                e.setProperty ("seen", entry.seen, nullptr);
                tree.appendChild (e, nullptr);
            }
            for (const auto& [key, entry] : contents)
            {
                juce::ValueTree e (contentType);
                e.setProperty ("key", key, nullptr);
                factscoding::write (entry.facts, e);
                e.setProperty ("seen", entry.seen, nullptr);
                tree.appendChild (e, nullptr);
            }
            unpacked.reset();
            tree.writeToStream (unpacked);
            if (unpacked.getDataSize() <= mostBytes)
                break;
            keepLatest (paths, paths.size() * 3 / 4);
            keepLatest (contents, contents.size() * 3 / 4);
        }
        dirty = false;
    }

    const auto written = [this, &unpacked]
    {
        if (! file.getParentDirectory().createDirectory())
            return false;
        juce::TemporaryFile beside (file);
        {
            juce::FileOutputStream out (beside.getFile());
            if (! out.openedOk())
                return false;
            juce::GZIPCompressorOutputStream zipped (out);
            if (! zipped.write (unpacked.getData(), unpacked.getDataSize()))
                return false;
        }
        return beside.overwriteTargetFileWithTemporary();
    }();
    if (! written)
    {
        const juce::ScopedLock hold (lock);
        dirty = true; // the next save tries again
    }
    return written;
}
