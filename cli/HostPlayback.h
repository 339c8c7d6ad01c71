#pragma once

#include "AutomationLanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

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
// Automation points (sorted by sample) split the blocks they fall in, as a sample-accurate host
// does, each value written before the block that starts at its sample; the blocks keep the
// host's grid of blockSize otherwise. With slot buses on (bit N: slot N's, where the processor
// offers them), the output holds their stereo channels after the main ones, in slot order.
// Message thread (it stands in for the host's audio thread).
juce::AudioBuffer<float> playThrough (OrrinthProcessor&, const juce::Array<Note>&, int totalSamples, int blockSize,
                                      int mainChannels, double sampleRate,
                                      const std::vector<AutomationPoint>& automation = {}, std::uint32_t slotBusesOn = 0);
} // namespace cli
