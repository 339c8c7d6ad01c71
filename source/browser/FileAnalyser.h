#pragma once


#include "browser/AnalysisCache.h"
#include "threads/LazyThreadPool.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <vector>

// Finds the browser's facts of audio files on background threads, never the message thread
// or the audio thread. Files already in the cache answer at once; the rest are queued, and
// their facts are collected, stored in the cache, by whoever polls `takeFinished`.
class FileAnalyser
{
public:
    // Files above this size are not opened at all.
    static constexpr juce::int64 largestFile = 200 * 1024 * 1024;

    // Message thread.
    FileAnalyser (AnalysisCache&, int threads = 2);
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
    int decodedCount() const noexcept { return decoded.load(); }

    // Any thread: the work itself, for one file, with a format manager of the caller's own.
    static FileFacts analyse (const juce::File&, juce::AudioFormatManager&);

private:
    class Job;

    AnalysisCache& cache;
    LazyThreadPool pool;
    mutable juce::CriticalSection lock;
    juce::StringArray queued; // paths queued or running
    std::vector<std::pair<juce::File, FileFacts>> finished;
    std::atomic<int> decoded { 0 };
};
