/*
 * Turns audio files into facts on pool threads and hands them back through state shared under a
 * lock. A request is answered from the cache when path, size and modification time match;
 * otherwise a job hashes the file, looks for those contents in the cache, and decodes and measures
 * only when they are not found. Jobs keep the shared state alive themselves and reach the cache
 * only through its pointer, under its lock, so the destructor cuts them off by clearing that
 * pointer.
 */
#include "browser/FileAnalyser.h"

#include "analysis/PitchText.h"
#include "fit/FitFeatures.h"
#include "slots/SampleDecoding.h"
#include "threads/StoppableInputStream.h"

#include <cmath>

namespace
{
// The framework's opening of a file by its name, each format's stream one that can stop.
juce::AudioFormatReader* openReader (const juce::File& file, juce::AudioFormatManager& formats,
                                     const std::function<bool()>& shouldStop)
{
    // Each format that accepts the name gets a fresh stream, since a failed attempt may already
    // have read from the last one. The true makes the format delete the stream when it cannot open
    // it; a reader that is returned owns its stream.
    for (auto* format : formats)
        if (format->canHandleFile (file))
            if (auto in = file.createInputStream())
                if (auto* reader = format->createReaderFor (new StoppableInputStream (std::move (in), shouldStop), true))
                    return reader;
    return nullptr;
}
} // namespace

FileFacts FileAnalyser::analyse (const juce::File& file, juce::AudioFormatManager& formats, const std::function<bool()>& shouldStop)
{
    FileFacts facts;
    if (! file.existsAsFile())
    {
        // The state starts as unreadable, so this return and the two for a failed open or decode
        // set only the reason.
        facts.problem = "the file is gone";
        return facts;
    }
    if (file.getSize() > largestFile)
    {
        facts.state = FileFacts::State::tooLarge;
        facts.problem = "over " + juce::String (largestFile / (1024 * 1024)) + " MB";
        return facts;
    }

    std::unique_ptr<juce::AudioFormatReader> reader (openReader (file, formats, shouldStop));
    if (reader == nullptr)
    {
        facts.problem = file.hasReadAccess() ? "not audio the instrument reads" : "no permission to read it";
        return facts;
    }
    const auto audio = sampledecoding::decode (*reader);
    if (! audio)
    {
        facts.problem = "damaged or empty";
        return facts;
    }

    const auto rate = reader->sampleRate;
    const auto analysis = sampledecoding::analyse (*audio, rate);
    facts.state = FileFacts::State::ready;
    facts.lengthMs = 1000.0 * (double) audio->getNumSamples() / rate;
    facts.note = playedPitchText (analysis, 1.0);
    facts.pitchHz = usablePitchHz (analysis);
    facts.fit = fitfeatures::measure (*audio, rate, analysis);

    const auto n = audio->getNumSamples();
    for (int bin = 0; bin < FileFacts::peakCount; ++bin)
    {
        // Integer division makes the ranges meet without gaps: 96 samples give 0 to 2, then 2 to
        // 4. With 10 samples bin 0 would run from 0 to 0, so its end is raised to 1. The product
        // is 64-bit because n * 48 leaves the int range beyond about 44.7 million samples.
        const auto from = (int) ((juce::int64) n * bin / FileFacts::peakCount);
        const auto to = juce::jmax (from + 1, (int) ((juce::int64) n * (bin + 1) / FileFacts::peakCount));
        auto peak = 0.0f;
        for (int c = 0; c < audio->getNumChannels(); ++c)
            peak = juce::jmax (peak, audio->getMagnitude (c, from, juce::jmin (to, n) - from));
        facts.peaks[(size_t) bin] = juce::jlimit (0.0f, 1.0f, peak);
    }
    return facts;
}

struct FileAnalyser::Shared
{
    explicit Shared (AnalysisCache& c) : cache (&c) {}

    juce::CriticalSection lock;
    AnalysisCache* cache; // none once the analyser has gone
    juce::StringArray queued; // paths queued or running
    std::vector<std::pair<juce::File, FileFacts>> finished;
    std::atomic<int> decoded { 0 };
};

class FileAnalyser::Job : public juce::ThreadPoolJob
{
public:
    Job (std::shared_ptr<Shared> s, juce::File f)
        : juce::ThreadPoolJob ("analyse " + f.getFileName()), shared (std::move (s)), file (std::move (f)) {}

    JobStatus runJob() override
    {
        const auto stop = [this] { return shouldExit(); };
        if (stop())
            return done ({}, {}, std::nullopt);
        // A manager per job: the framework's managers are not shared between threads.
        juce::AudioFormatManager formats;
        sampledecoding::registerFormats (formats);
        // Taken before the bytes are read: if the file changes meanwhile, the stored size or time
        // no longer matches and the next request misses the cache.
        const auto key = FileKey::of (file);
        // A file seen before under another name, or copied, is known by its content.
        const auto content = file.getSize() <= largestFile ? AnalysisCache::contentHashOf (file, stop) : juce::String();
        if (stop())
            return done ({}, {}, std::nullopt);
        std::optional<FileFacts> facts;
        {
            const juce::ScopedLock hold (shared->lock);
            if (shared->cache == nullptr)
                return jobHasFinished;
            facts = shared->cache->findContent (content);
        }
        if (! facts)
        {
            facts = analyse (file, formats, stop);
            // A stopped read looks like the end of the file, so these facts may describe only part
            // of it and are dropped, not cached.
            if (stop())
                return done ({}, {}, std::nullopt);
            ++shared->decoded;
        }
        return done (key, content, facts);
    }

private:
    // Facts found go to the cache and to the finished files while the analyser is there.
    JobStatus done (const FileKey& key, const juce::String& content, const std::optional<FileFacts>& facts)
    {
        // Held through the store, so the destructor cannot clear the pointer halfway. The path
        // leaves the queue even when the job was stopped, so that it can be requested again.
        const juce::ScopedLock hold (shared->lock);
        shared->queued.removeString (file.getFullPathName());
        if (facts && shared->cache != nullptr)
        {
            shared->cache->store (key, content, *facts);
            shared->finished.emplace_back (file, *facts);
        }
        return jobHasFinished;
    }

    const std::shared_ptr<Shared> shared;
    juce::File file;
};

FileAnalyser::FileAnalyser (AnalysisCache& c, int threads)
    : cache (c), shared (std::make_shared<Shared> (c)), pool (juce::jmax (1, threads))
{
}

FileAnalyser::~FileAnalyser()
{
    {
        const juce::ScopedLock hold (shared->lock);
        // Taking the lock waits out a job inside a lookup or store; from here on jobs find no
        // cache, so one that outlasts the wait below cannot reach it.
        shared->cache = nullptr;
    }
    pool.stop (stopWaitMs);
}

std::optional<FileFacts> FileAnalyser::request (const juce::File& file)
{
    if (auto known = cache.find (FileKey::of (file)))
        return known;

    const juce::ScopedLock hold (shared->lock);
    if (shared->queued.contains (file.getFullPathName()))
        return std::nullopt;
    shared->queued.add (file.getFullPathName());
    pool.addJob (new Job (shared, file));
    return std::nullopt;
}

void FileAnalyser::cancelQueued()
{
    // Jobs not yet started are removed; running ones finish and report as usual.
    pool.removeAllJobs (false, 0);
    const juce::ScopedLock hold (shared->lock);
    shared->queued.clear();
}

std::vector<std::pair<juce::File, FileFacts>> FileAnalyser::takeFinished()
{
    const juce::ScopedLock hold (shared->lock);
    return std::exchange (shared->finished, {});
}

int FileAnalyser::pending() const
{
    return pool.getNumJobs();
}

int FileAnalyser::decodedCount() const noexcept
{
    return shared->decoded.load();
}
