#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace cli
{
// The three layers of the demo kick, synthesised here so the project needs no sample library:
// a sub whose pitch drops from 150 Hz to 42 Hz, a body thump around 100 Hz with a little
// filtered noise, and a short bright click. Mono, deterministic (fixed noise seed).
struct DemoLayer
{
    juce::String fileName; // also the slot's display name, without ".wav"
    juce::AudioBuffer<float> audio;
};

std::vector<DemoLayer> synthesiseDemoLayers (double sampleRate);
} // namespace cli
