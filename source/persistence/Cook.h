#pragma once

#include "engine/LayerRenderer.h"

#include <functional>

// The cook: the whole stack rendered offline into one finished kick, the "elixir", written at
// once as a new 24-bit stereo WAV in the elixir folder; and what the last cook left behind.
// Message thread only.
class Cook
{
public:
    enum class Status
    {
        ok = 0,
        empty = 2,      // nothing rules a length: no layer counts
        silent = 3,     // every audible layer renders to silence
        writeFailed = 4 // the file could not be written
    };

    // Renders every audible slot below activeSlots at the rate, applies master, fades the tail,
    // keeps the peak at or below 0.95 and writes the file. On success nextNumber is asked for
    // the elixir's number (the recipe counts its cooks), and the name, path and peaks change.
    // Failures return false and leave the status; the last elixir stays as it was.
    bool cook (const LayerRenderer&, int activeSlots, double rate, const std::function<int()>& nextNumber);

    Status status() const noexcept { return lastStatus; }
    // The status-line text after a failed cook; empty after success.
    juce::String statusMessage() const;
    const juce::String& elixirName() const noexcept { return name; }   // "ELIXIR #3"
    const juce::String& elixirPath() const noexcept { return path; }
    const juce::Array<float>& elixirPeaks() const noexcept { return peaks; }
    // The last elixir's path while its file exists, else empty.
    juce::String exportElixir() const;

    // Shows an elixir as if it had been cooked, for pictures and tests that need no render.
    void present (const juce::String& elixirName, const juce::String& elixirPath, const juce::Array<float>& elixirPeaks);

private:
    Status lastStatus = Status::empty;
    juce::String name, path;
    juce::Array<float> peaks;
};
