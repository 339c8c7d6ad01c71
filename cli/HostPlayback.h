#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class OrrinthProcessor;

namespace cli
{
// A MIDI event at an output sample position.
struct Note
{
    juce::int64 sample;
    juce::MidiMessage message;
};

// Plays the notes (sorted by position) through processBlock block by block, as a host does,
// each at its position inside its block, and returns the first totalSamples of the output.
juce::AudioBuffer<float> playThrough (OrrinthProcessor&, const juce::Array<Note>&, int totalSamples, int blockSize,
                                      int channels, double sampleRate);
} // namespace cli
