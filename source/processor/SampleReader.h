#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Reads a sample at a fractional index. Up to a reading speed of 1.25 a linear interpolation
// serves; faster reads (the layer transposed up) go through the windowed sinc low-passed to
// the new Nyquist, crossfading between the two from 1.25 to 1.5. A mono sample reads as both
// channels.
struct StereoValue
{
    float left, right;
};

StereoValue readSample (const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept;

// The band-limited read alone, for tests and benchmarks.
StereoValue readSinc (const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept;
