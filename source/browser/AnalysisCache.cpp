#include "browser/AnalysisCache.h"

#include <juce_data_structures/juce_data_structures.h>

namespace
{
// The cache's own format; a file written by another version is not read, and is replaced.
const juce::Identifier cacheType { "ORRINTH_BROWSER_CACHE" }, entryType { "F" };
constexpr int cacheVersion = 1;

juce::String peaksText (const std::array<float, FileFacts::peakCount>& peaks)
{
    juce::String text;
    for (const auto p : peaks)
        text << juce::String::toHexString ((int) juce::jlimit (0, 255, juce::roundToInt (p * 255.0f))).paddedLeft ('0', 2);
    return text;
}

std::array<float, FileFacts::peakCount> peaksFrom (const juce::String& text)
{
    std::array<float, FileFacts::peakCount> peaks {};
    for (int i = 0; i < FileFacts::peakCount && i * 2 + 1 < text.length(); ++i)
        peaks[(size_t) i] = (float) text.substring (i * 2, i * 2 + 2).getHexValue32() / 255.0f;
    return peaks;
}
} // namespace

AnalysisCache::AnalysisCache (juce::File onDisk) : file (std::move (onDisk))
{
    load();
}

juce::File AnalysisCache::defaultFile()
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});
    const auto base = juce::File::isAbsolutePath (xdg) ? juce::File (xdg) : juce::File ("~/.cache");
    return base.getChildFile ("Orrinth").getChildFile ("Browser.cache");
}

void AnalysisCache::load()
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return;
    juce::GZIPDecompressorInputStream unzipped (in);
    const auto tree = juce::ValueTree::readFromStream (unzipped);
    if (! tree.hasType (cacheType) || (int) tree.getProperty ("version") != cacheVersion)
        return;

    for (const auto& e : tree)
    {
        if (! e.hasType (entryType))
            continue;
        Entry entry;
        entry.key = { e["path"].toString(), (juce::int64) e["size"], (juce::int64) e["modified"] };
        const auto state = (int) e["state"];
        if (entry.key.path.isEmpty() || state < 0 || state > (int) FileFacts::State::tooLarge)
            continue;
        entry.facts.state = (FileFacts::State) state;
        entry.facts.problem = e["problem"].toString();
        entry.facts.lengthMs = (double) e["ms"];
        entry.facts.note = e["note"].toString();
        entry.facts.pitchHz = (double) e["hz"];
        entry.facts.peaks = peaksFrom (e["peaks"].toString());
        entries[entry.key.path] = std::move (entry);
    }
}

std::optional<FileFacts> AnalysisCache::find (const FileKey& key) const
{
    const juce::ScopedLock hold (lock);
    const auto it = entries.find (key.path);
    if (it == entries.end() || ! (it->second.key == key))
        return std::nullopt;
    return it->second.facts;
}

void AnalysisCache::store (const FileKey& key, const FileFacts& facts)
{
    const juce::ScopedLock hold (lock);
    entries[key.path] = { key, facts };
    dirty = true;
}

int AnalysisCache::size() const
{
    const juce::ScopedLock hold (lock);
    return (int) entries.size();
}

bool AnalysisCache::save()
{
    juce::ValueTree tree (cacheType);
    {
        const juce::ScopedLock hold (lock);
        if (! dirty)
            return true;
        tree.setProperty ("version", cacheVersion, nullptr);
        for (const auto& [path, entry] : entries)
        {
            juce::ValueTree e (entryType);
            e.setProperty ("path", path, nullptr);
            e.setProperty ("size", entry.key.size, nullptr);
            e.setProperty ("modified", entry.key.modified, nullptr);
            e.setProperty ("state", (int) entry.facts.state, nullptr);
            if (entry.facts.problem.isNotEmpty())
                e.setProperty ("problem", entry.facts.problem, nullptr);
            e.setProperty ("ms", entry.facts.lengthMs, nullptr);
            e.setProperty ("note", entry.facts.note, nullptr);
            e.setProperty ("hz", entry.facts.pitchHz, nullptr);
            e.setProperty ("peaks", peaksText (entry.facts.peaks), nullptr);
            tree.appendChild (e, nullptr);
        }
        dirty = false;
    }

    if (! file.getParentDirectory().createDirectory())
        return false;
    juce::TemporaryFile beside (file);
    {
        juce::FileOutputStream out (beside.getFile());
        if (! out.openedOk())
            return false;
        juce::GZIPCompressorOutputStream zipped (out);
        tree.writeToStream (zipped);
    }
    return beside.overwriteTargetFileWithTemporary();
}
