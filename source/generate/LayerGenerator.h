#pragma once

#include "generate/GeneratorSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Kick layers made from nothing. The same settings give the same samples, to the bit, on every
// run and machine: the noise comes from a generator seeded by the kind alone, and every curve
// is stepped by plain arithmetic from the settings. Every layer starts at its first sample,
// carries no DC, ends at exactly zero and peaks at `layerPeak`. Any thread but the audio
// thread (it allocates).
namespace generate
{
inline constexpr double sampleRate = 48000.0;
inline constexpr float layerPeak = 0.8912509f; // -1 dBFS

// One channel at sampleRate, as long as the settings say (at least one sample).
juce::AudioBuffer<float> render (const Settings&);

// The sweep's frequency `seconds` after the start: the start frequency falling (or rising) on
// an exponential curve (bent by the curve setting) to the end frequency over the sweep time,
// then held. SUB and BODY.
double sweepFrequencyAt (const Settings&, double seconds);
} // namespace generate
