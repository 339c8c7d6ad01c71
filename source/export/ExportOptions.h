#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// How a kick leaves the instrument: the file's format and sample depth, its rate and channels,
// its level, its name, and the multisample's velocity steps and note range. The defaults write
// exactly what the cook always wrote: a 24-bit stereo WAV at the host's rate whose peak is
// brought down to 0.95 when louder, named by the second and a random suffix. Plain data; any
// thread.
struct ExportOptions
{
    enum class Format { wav, aiff, flac };
    enum class Depth { int16, int24, float32 };
    enum class Level
    {
        limit,     // a peak above 0.95 comes down to 0.95, quieter kicks stay as they are; the clean engine's as its limiter left it
        normalise, // the peak is brought to peakDb, up or down
        raw        // no gain at all (integer formats clip at full scale)
    };

    Format format = Format::wav;
    Depth depth = Depth::int24;
    int rate = 0; // 0: the host's rate
    bool mono = false;
    Level level = Level::limit;
    float peakDb = -0.45f; // about 0.95 of full scale, the cook's own ceiling
    // {stamp} the second it was written, {hex} four random hex digits, {n} the elixir's number,
    // {recipe} the recipe's name.
    juce::String namePattern = defaultPattern;
    int velocitySteps = 8;        // the multisample's: 4, 8 or 16
    int lowNote = -1, highNote = -1; // the multisample's note range in CHROMATIC; -1: an octave around the root

    static constexpr const char* defaultPattern = "Elixir_{stamp}_{hex}";
    static constexpr int rates[] { 44100, 48000, 88200, 96000 };
    static constexpr int stepChoices[] { 4, 8, 16 };
    static constexpr float lowestPeakDb = -24.0f;

    bool operator== (const ExportOptions&) const;
    bool operator!= (const ExportOptions& other) const { return ! operator== (other); }

    // Whether the kick's own file would come out the same (everything but the multisample's
    // velocity steps and notes).
    bool writesSameFile (const ExportOptions&) const;

    // The extension of the format, with its dot.
    juce::String extension() const;
    int bitsPerSample() const;
    // The rate the kick is rendered and written at.
    double renderRate (double hostRate) const;
    // "FLAC 16-bit, 48 kHz, mono": for the result page and the CLI.
    juce::String describe (double hostRate) const;
    // Why the options cannot be written (a depth the format does not carry), or empty.
    juce::String problem() const;
    static constexpr const char* floatOnlyInWav = "32-bit float is written as WAV only";

    // Keeps every value within what the instrument offers; unknown or broken ones fall back to
    // the defaults. Used on whatever was read from disk or typed.
    ExportOptions sanitised() const;

    // One line of text each way, for the settings file and tests; unknown keys are ignored.
    juce::String toText() const;
    static ExportOptions fromText (const juce::String&);
};

namespace exportnames
{
// A file name from the pattern, every character the file system or the sampler's text would
// refuse (path separators, control characters, quotes, reserved names) replaced, never empty.
juce::String fromPattern (const juce::String& pattern, const juce::String& stamp, int hexSuffix, int number,
                          const juce::String& recipeName);
// Whether the pattern draws a random suffix, so a taken name can be drawn again.
bool hasRandomSuffix (const juce::String& pattern);
// The same name, made safe for a file.
juce::String legal (const juce::String& name);
} // namespace exportnames
