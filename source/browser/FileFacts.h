#pragma once

#include "fit/FitFeatures.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

// What the sample browser shows of one audio file, found in the background: its length, its
// detected note, a small picture of its waveform, or why it cannot be used.
struct FileFacts
{
    enum class State
    {
        ready,      // read and analysed
        unreadable, // not audio the instrument reads, damaged, or gone; `problem` says which
        tooLarge    // over the size the browser opens
    };

    static constexpr int peakCount = 48;

    State state = State::unreadable;
    juce::String problem;
    double lengthMs = 0.0;
    juce::String note;  // "A1 +12c", or "unpitched"
    double pitchHz = 0.0; // usable detected pitch, 0 when unpitched
    std::array<float, peakCount> peaks {}; // absolute peaks over the whole file, 0..1
    std::optional<FitFeatures> fit; // how it would sum with a stack; none when unreadable

    bool operator== (const FileFacts& o) const
    {
        return state == o.state && problem == o.problem && lengthMs == o.lengthMs && note == o.note
               && pitchHz == o.pitchHz && peaks == o.peaks && fit == o.fit;
    }
};

// A file as the cache knows it: a file of the same path but another size or modification time
// is another file, to be analysed again.
struct FileKey
{
    juce::String path;
    juce::int64 size = 0;
    juce::int64 modified = 0; // milliseconds since the epoch

    // Any thread: the key of a file as it is on disk now.
    static FileKey of (const juce::File& f)
    {
        return { f.getFullPathName(), f.getSize(), f.getLastModificationTime().toMilliseconds() };
    }
    bool operator== (const FileKey& o) const { return path == o.path && size == o.size && modified == o.modified; }
};
