#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace persistence
{
// Any thread but the audio thread: these write files.
// "Elixir_" + the time stamp + "_" + the suffix as four lower-case hex digits + ".wav".
juce::String elixirFileName (const juce::String& stamp, int suffix);

// Writes the buffer as a new 24-bit WAV in `folder` (created with its parents) under a name
// stamped with the current local second and a suffix drawn from `random`, drawing again while
// the name is taken, at most 32 names in all. Returns the file's full path, or empty text on
// any failure, with nothing partly written left behind. An existing file is never touched.
juce::String writeNewElixir (const juce::File& folder, const juce::AudioBuffer<float>&, double sampleRate, juce::Random&);
} // namespace persistence
