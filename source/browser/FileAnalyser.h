#pragma once


#include "browser/AnalysisCache.h"
#include "threads/LazyThreadPool.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// Finds the browser's facts of audio files on background threads, never the message thread
// or the audio thread. Files already in the cache answer at once; the rest are queued, and
// their facts are collected, stored in the cache, by whoever polls `takeFinished`. Jobs look
// whether they should stop before each file and before every read, and closing never waits
// for one stuck in a read the system does not return from.
class FileAnalyser
{
public:
    // Files above this size are not opened at all.
    static constexpr juce::int64 largestFile = 200 * 1024 * 1024;
    // How long closing waits for the running jobs to stop.
    static constexpr int stopWaitMs = 20;

    // Message thread.
    FileAnalyser (AnalysisCache&, int threads = 2);
    // Message thread: asks every job to stop and waits up to stopWaitMs. A job still running
    // then (waiting in a read) is left to end on its own; it touches neither this analyser
    // nor the cache again.
    ~FileAnalyser();

    // Message thread: the file's facts when the cache knows them, else nothing and the file is
    // queued (once) for a background thread.
    std::optional<FileFacts> request (const juce::File&);
    // Message thread: forgets every queued file no thread has started on (a new folder shown).
    void cancelQueued();
    // Message thread: the files finished since the last call, with their facts.
    std::vector<std::pair<juce::File, FileFacts>> takeFinished();
    // Any thread: files queued or being analysed.
    int pending() const;
    // Any thread: how many files were decoded and measured (not answered by content).
    int decodedCount() const noexcept;

    // Any thread: the work itself, for one file, with a format manager of the caller's own;
    // `shouldStop`, when given, is asked before every read, and a stopped read reads as the
    // end of the file.
    static FileFacts analyse (const juce::File&, juce::AudioFormatManager&, const std::function<bool()>& shouldStop = {});

private:
    class Job;
    // What the jobs share with the analyser, kept alive by every job: a job may outlive it.
    struct Shared;

    AnalysisCache& cache;
    std::shared_ptr<Shared> shared;
    LazyThreadPool pool;
};
