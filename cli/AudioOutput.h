#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace cli
{
// Writes a buffer as a 32-bit float WAV file; throws CliError (exit 1) when the file cannot be written.
void writeFloatWav (const juce::File&, const juce::AudioBuffer<float>&, double sampleRate);

// The same with integer samples of the given width (16 or 24 bits).
void writeWav (const juce::File&, const juce::AudioBuffer<float>&, double sampleRate, int bitsPerSample);

// The "-o FILE" every rendering command needs; throws when it is missing.
juce::File takeOutputFile (juce::StringArray& args);
} // namespace cli
