/*
 * Finds the facts of sample files on a thread pool, so the caller never waits for decoding.
 * request() answers from the cache or queues one job for the file; the job looks for the same
 * content under another path, decodes only if that fails, stores the facts and adds them to the
 * finished list. The caller collects that list with takeFinished(). One lock guards the queued
 * names and the finished results, and the cache has its own.
 */
#include "browser/FileAnalyser.h"

#include "analysis/PitchText.h"
#include "fit/FitFeatures.h"
#include "slots/SampleDecoding.h"

#include <cmath>

FileFacts FileAnalyser::analyse (const juce::File& file, juce::AudioFormatManager& formats)
{
    FileFacts facts;
    if (! file.existsAsFile())
    {
        facts.problem = "the file is gone";
        return facts;
    }
    // Tested before a reader is made, so a huge file is never decoded.
    if (file.getSize() > largestFile)
    {
        facts.state = FileFacts::State::tooLarge;
        facts.problem = "over " + juce::String (largestFile / (1024 * 1024)) + " MB";
        return facts;
    }

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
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
    // 22050 samples at 44100 Hz give 500 ms.
    facts.lengthMs = 1000.0 * (double) audio->getNumSamples() / rate;
    facts.note = playedPitchText (analysis, 1.0);
    facts.pitchHz = usablePitchHz (analysis);
    facts.fit = fitfeatures::measure (*audio, rate, analysis);

    const auto n = audio->getNumSamples();
    for (int bin = 0; bin < FileFacts::peakCount; ++bin)
    {
        // Widened to 64 bits because samples times bins can pass the range of an int.
        const auto from = (int) ((juce::int64) n * bin / FileFacts::peakCount);
        // At least one sample for each bin, as a very short file has fewer samples than bins. With
        // a quarter as many, bins 0 to 3 all read sample 0.
        const auto to = juce::jmax (from + 1, (int) ((juce::int64) n * (bin + 1) / FileFacts::peakCount));
        auto peak = 0.0f;
        for (int c = 0; c < audio->getNumChannels(); ++c)
            peak = juce::jmax (peak, audio->getMagnitude (c, from, juce::jmin (to, n) - from));
        facts.peaks[(size_t) bin] = juce::jlimit (0.0f, 1.0f, peak);
    }
    return facts;
}

class FileAnalyser::Job : public juce::ThreadPoolJob
{
public:
    Job (FileAnalyser& o, juce::File f) : juce::ThreadPoolJob ("analyse " + f.getFileName()), owner (o), file (std::move (f)) {}

    JobStatus runJob() override
    {
        // A manager per job: the framework's managers are not shared between threads.
        juce::AudioFormatManager formats;
        sampledecoding::registerFormats (formats);
        // Taken before the bytes are read: if the file is changed meanwhile, its new size or time
        // no longer matches this key and the next request looks again.
        const auto key = FileKey::of (file);
        // A file seen before under another name, or copied, is known by its content.
        const auto content = file.getSize() <= largestFile ? AnalysisCache::contentHashOf (file) : juce::String();
        // A file over the limit has an empty hash, which finds nothing, so it goes on to analyse()
        // and is stored for its path alone.
        auto facts = owner.cache.findContent (content);
        if (! facts)
        {
            facts = analyse (file, formats);
            ++owner.decoded;
        }
        owner.cache.store (key, content, *facts);

        // The name leaves the queue and the result joins the list under one lock, so no other
        // thread sees one without the other.
        const juce::ScopedLock hold (owner.lock);
        owner.queued.removeString (file.getFullPathName());
        owner.finished.emplace_back (file, *facts);
        return jobHasFinished;
    }

private:
    FileAnalyser& owner;
    juce::File file;
};

FileAnalyser::FileAnalyser (AnalysisCache& c, int threads)
    : cache (c), pool (juce::jmax (1, threads))
{
}

FileAnalyser::~FileAnalyser()
{
    // Jobs use this object through a reference, so they are given up to ten seconds to finish
    // before its members go.
    pool.removeAllJobs (true, 10000);
}

std::optional<FileFacts> FileAnalyser::request (const juce::File& file)
{
    if (auto known = cache.find (FileKey::of (file)))
        return known;

    const juce::ScopedLock hold (lock);
    // Repeated requests while a file is waiting, as when a list is redrawn, do not add further
    // jobs.
    if (queued.contains (file.getFullPathName()))
        return std::nullopt;
    queued.add (file.getFullPathName());
    pool.addJob (new Job (*this, file));
    return std::nullopt;
}

void FileAnalyser::cancelQueued()
{
    // Jobs not yet started are removed; running ones finish and report as usual.
    pool.removeAllJobs (false, 0);
    const juce::ScopedLock hold (lock);
    queued.clear();
}

std::vector<std::pair<juce::File, FileFacts>> FileAnalyser::takeFinished()
{
    const juce::ScopedLock hold (lock);
    // Leaves an empty list behind, so each result is handed over once.
    return std::exchange (finished, {});
}

int FileAnalyser::pending() const
{
    // Counts waiting and running jobs. A job adds its result before it leaves the pool, so at zero
    // the results are all there to take.
    return pool.getNumJobs();
}
