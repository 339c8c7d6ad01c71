#pragma once

#include "export/ExportOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

// Writing one finished kick to disk in the format the options ask for. Any thread but the
// audio thread: these allocate and write files.
namespace exportfile
{
// Writes the buffer, already at its final level and channel count, as `target` in the
// options' format and depth. The file is written under a hidden name beside the target, read
// back through the codec, and only then given its name, so a full disk, a read-only folder or
// a failing codec never leave a half-written file (nothing is left at all). An existing target
// is never replaced. False on any failure.
bool write (const juce::File& target, const juce::AudioBuffer<float>&, double sampleRate, const ExportOptions&);

// Writes the buffer as a new file in `folder` (created with its parents) under the first of
// at most 32 names from `nameFor (candidate)` that is not taken. Returns the file, or none on
// any failure. An existing file is never touched.
juce::File writeNew (const juce::File& folder, const std::function<juce::String (int candidate)>& nameFor,
                     const juce::AudioBuffer<float>&, double sampleRate, const ExportOptions&);

// Rounds every sample to the 16-bit grid after adding triangular (TPDF) dither of one step
// either way, from a generator seeded with `seed`: the same kick always gives the same file.
void ditherTo16Bits (juce::AudioBuffer<float>&, juce::int64 seed);

// The largest magnitude a sample may have and reach the file unclipped in the options' depth:
// below the top code of an integer file, with room for the 16-bit dither's step; 1 in float.
float unclippedPeak (const ExportOptions&);

// The codec for the format.
std::unique_ptr<juce::AudioFormat> formatFor (ExportOptions::Format);
} // namespace exportfile
