#pragma once

#include "engine/LayerRenderer.h"
#include "export/CookedRecipe.h"
#include "export/ExportOptions.h"

// The cook: the whole stack rendered offline into one finished kick, the "elixir", written at
// once as a new file in the elixir folder (a 24-bit stereo WAV unless the export options say
// otherwise); and what the last cook left behind. Message thread only.
class Cook
{
public:
    enum class Status
    {
        ok = 0,
        empty = 2,      // nothing rules a length: no layer counts
        silent = 3,     // every audible layer renders to silence
        writeFailed = 4, // the file could not be written
        badOptions = 5   // the export options cannot be written
    };

    // Renders every audible slot below activeSlots at the options' rate (the host's by
    // default), applies master, fades the tail, sets the level (by default a peak above 0.95
    // comes down to 0.95) and writes the file. `number` is the elixir's number should it succeed
    // (the recipe counts its cooks); on success the name, path, peaks and options change.
    // Failures return false and leave the status; the last elixir stays as it was. The recipe
    // is kept with the elixir as it stood (see CookedRecipe), for everything made of it later.
    bool cook (const LayerRenderer&, int activeSlots, double hostRate, const ExportOptions&, int number,
               const juce::String& recipeName);
    // The last elixir written again from its kept recipe as the options ask: a new file under
    // the same number, the earlier one kept. False, with the status, when it fails or there is
    // no elixir with a recipe.
    bool cookAgain (const ExportOptions&);
    // The recipe the last elixir was cooked from; none before the first cook (or after present).
    std::shared_ptr<const CookedRecipe> recipe() const noexcept { return cookedFrom; }

    Status status() const noexcept { return lastStatus; }
    // The status-line text after a failed cook; empty after success.
    juce::String statusMessage() const;
    const juce::String& elixirName() const noexcept { return name; }   // "ELIXIR #3"
    const juce::String& elixirPath() const noexcept { return path; }
    const juce::Array<float>& elixirPeaks() const noexcept { return peaks; }
    // What the last elixir was written as, and at which rate.
    const ExportOptions& elixirOptions() const noexcept { return options; }
    double elixirRate() const noexcept { return rate; }
    // The last elixir's path while its file exists, else empty.
    juce::String exportElixir() const;

    // Shows an elixir as if it had been cooked, for pictures and tests that need no render; it
    // has no recipe.
    void present (const juce::String& elixirName, const juce::String& elixirPath, const juce::Array<float>& elixirPeaks);

private:
    bool write (std::shared_ptr<const CookedRecipe>, const ExportOptions&, int number);

    Status lastStatus = Status::empty;
    juce::String name, path;
    juce::Array<float> peaks;
    ExportOptions options;
    double rate = 0;
    int elixirNumber = 0;
    std::shared_ptr<const CookedRecipe> cookedFrom;
};
