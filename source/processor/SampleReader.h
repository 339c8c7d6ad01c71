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

// The band-limited read alone, with the fastest kernel this processor runs.
StereoValue readSinc (const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept;

// The same read as plain scalar arithmetic, one tap after the other: the yardstick the
// vectorised kernels are held against. Too slow for the audio thread.
StereoValue readSincReference (const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept;

// The vectorised kernels, selectable so that each one can be checked on any machine that runs it.
namespace sincread
{
enum class Kernel
{
    sse2, // every x86-64 processor
    avx2  // AVX2 with FMA, chosen at run time when present
};

bool isAvailable (Kernel) noexcept;
Kernel fastest() noexcept;
StereoValue read (Kernel, const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept;
} // namespace sincread
