/*
 * Keeps two maps: one from path to the file's size, time and content hash, the other from content
 * key to facts. A lookup by path goes through both, so copies of a file share one set of facts.
 * The constructor fills the maps from a compressed tree on disk, store() adds to them and marks
 * them dirty, and save() writes them out. One lock guards the maps and the flag, and save()
 * releases it before touching the disk.
 */
#include "browser/AnalysisCache.h"

#include "browser/FactsCoding.h"

#include <juce_data_structures/juce_data_structures.h>

namespace
{
// The cache's own format, and the analysis it holds; a file of another format or analysis is
// not read, and is replaced as files are seen again.
const juce::Identifier cacheType { "ORRINTH_BROWSER_CACHE" }, pathType { "P" }, contentType { "C" };
constexpr int cacheVersion = 2;
} // namespace

AnalysisCache::AnalysisCache (juce::File onDisk) : file (std::move (onDisk))
{
    // No lock is taken, as no other thread can have the object while it is being constructed.
    load();
}

juce::File AnalysisCache::defaultFile()
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});
    // An unset or relative XDG_CACHE_HOME is passed over in favour of ~/.cache.
    const auto base = juce::File::isAbsolutePath (xdg) ? juce::File (xdg) : juce::File ("~/.cache");
    return base.getChildFile ("Orrinth").getChildFile ("Browser.cache");
}

juce::String AnalysisCache::contentHashOf (const juce::File& f)
{
    // 64-bit FNV-1a over every byte, with the size beside it: a key, not a defence.
    juce::FileInputStream in (f);
    if (! in.openedOk())
        return {};
    juce::uint64 hash = 14695981039346656037ull;
    juce::HeapBlock<juce::uint8> chunk (65536);
    // XOR comes before the multiply, which wraps at 64 bits. Changing the order or the constants
    // would make the hashes already on disk match nothing.
    for (int got; (got = in.read (chunk.get(), 65536)) > 0;)
        for (int i = 0; i < got; ++i)
            hash = (hash ^ chunk[i]) * 1099511628211ull;
    return juce::String::toHexString ((juce::int64) hash) + ":" + juce::String (in.getTotalLength());
}

juce::String AnalysisCache::contentKey (const FileKey& key, const juce::String& contentHash)
{
    // A hash key starts with a hex digit, so the "path:" prefix keeps the two kinds of key from
    // colliding.
    return contentHash.isNotEmpty() ? contentHash : "path:" + key.path;
}

void AnalysisCache::load()
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return;
    juce::GZIPDecompressorInputStream unzipped (in);
    const auto tree = juce::ValueTree::readFromStream (unzipped);
    // On a mismatch both maps stay empty, and the file is replaced by a later save() once
    // something has been stored.
    if (! tree.hasType (cacheType) || (int) tree.getProperty ("version") != cacheVersion
        || (int) tree.getProperty ("analysis") != FitFeatures::version)
        return;

    for (const auto& e : tree)
    {
        if (e.hasType (contentType) && e["key"].toString().isNotEmpty())
        {
            // A refused entry is left out. Its path may still be listed, but find() then misses in
            // contents and the file is analysed again.
            if (auto facts = factscoding::read (e))
                contents[e["key"].toString()] = std::move (*facts);
        }
        else if (e.hasType (pathType) && e["path"].toString().isNotEmpty())
        {
            PathEntry entry { { e["path"].toString(), (juce::int64) e["size"], (juce::int64) e["modified"] }, e["content"].toString() };
            paths[entry.key.path] = std::move (entry);
        }
    }
}

std::optional<FileFacts> AnalysisCache::find (const FileKey& key) const
{
    const juce::ScopedLock hold (lock);
    const auto it = paths.find (key.path);
    // The path alone is not enough: a file whose size or time has changed counts as unseen.
    if (it == paths.end() || ! (it->second.key == key))
        return std::nullopt;
    const auto facts = contents.find (contentKey (key, it->second.content));
    if (facts == contents.end())
        return std::nullopt;
    return facts->second;
}

std::optional<FileFacts> AnalysisCache::findContent (const juce::String& contentHash) const
{
    const juce::ScopedLock hold (lock);
    // contentHashOf() gives an empty hash for a file it cannot open, so an empty hash must match
    // nothing.
    const auto it = contentHash.isNotEmpty() ? contents.find (contentHash) : contents.end();
    if (it == contents.end())
        return std::nullopt;
    return it->second;
}

void AnalysisCache::store (const FileKey& key, const juce::String& contentHash, const FileFacts& facts)
{
    const juce::ScopedLock hold (lock);
    paths[key.path] = { key, contentHash };
    contents[contentKey (key, contentHash)] = facts;
    dirty = true;
}

int AnalysisCache::size() const
{
    const juce::ScopedLock hold (lock);
    return (int) paths.size();
}

bool AnalysisCache::save()
{
    juce::ValueTree tree (cacheType);
    {
        // The tree is filled under the lock and written after its release, so lookups do not wait
        // for the disk.
        const juce::ScopedLock hold (lock);
        if (! dirty)
            return true;
        tree.setProperty ("version", cacheVersion, nullptr);
        tree.setProperty ("analysis", FitFeatures::version, nullptr);
        for (const auto& [path, entry] : paths)
        {
            juce::ValueTree e (pathType);
            e.setProperty ("path", path, nullptr);
            e.setProperty ("size", entry.key.size, nullptr);
            e.setProperty ("modified", entry.key.modified, nullptr);
            if (entry.content.isNotEmpty())
                e.setProperty ("content", entry.content, nullptr);
            tree.appendChild (e, nullptr);
        }
        for (const auto& [key, facts] : contents)
        {
            juce::ValueTree e (contentType);
            e.setProperty ("key", key, nullptr);
            factscoding::write (facts, e);
            tree.appendChild (e, nullptr);
        }
        dirty = false;
    }

    if (! file.getParentDirectory().createDirectory())
        return false;
    juce::TemporaryFile beside (file);
    {
        // The inner scope closes both streams, which flushes the compressor's last bytes, before
        // the temporary file takes the target's place.
        juce::FileOutputStream out (beside.getFile());
        if (! out.openedOk())
            return false;
        juce::GZIPCompressorOutputStream zipped (out);
        tree.writeToStream (zipped);
    }
    return beside.overwriteTargetFileWithTemporary();
}
