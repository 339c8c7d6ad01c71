#pragma once

#include "engine/SampleReader.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The clean read: a sample read at a fractional index through a band-limited kernel at every
// reading speed, slower, equal or faster, cut at the lower of the sample's and the output's
// Nyquist frequency (see CleanKernel.h). Read at speed exactly 1 on a whole index, a sample comes
// out exactly as it went in. A mono sample reads as both channels; taps outside the sample read
// silence.
//
// The reader keeps the weights of the last fraction and speed it read, so a speed that comes
// back to the same fraction at every output sample (whole speeds, equal rates untransposed)
// costs one dot product per sample. It holds everything it needs inside itself (about 6 kB):
// constructing, copying and reading never allocate. Speeds above maxSpeed read as maxSpeed.
class CleanReader
{
public:
    static constexpr double maxSpeed = 8.0;
    static constexpr int maxTaps = 2 * 256 + 1;  // 2 * halfWidth * maxSpeed + 1
    static constexpr int maxWidth = 516;         // maxTaps rounded up to whole groups of four

    // One output sample at readIndex, the source advancing by step samples per output sample
    // (its sign, the reading direction, does not matter). Any thread, the audio thread included.
    StereoValue read (const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept;

    // numSamples output samples into left and right from position on, position advancing by
    // speed (or by speeds[k] after sample k) and left where the next read would start. Any
    // thread, the audio thread included.
    void read (const juce::AudioBuffer<float>& sample, double& position, double speed, float* left, float* right,
               int numSamples) noexcept;
    void read (const juce::AudioBuffer<float>& sample, double& position, const double* speeds, float* left,
               float* right, int numSamples) noexcept;

    // Forgets the kept weights. Any thread.
    void reset() noexcept { weightsFrac = -1.0; }

private:
    void weigh (double frac, double speed) noexcept;

    double weightsFrac = -1.0, weightsSpeed = 0.0;
    int firstTap = 0, count = 0, width = 0; // taps from index floor (readIndex) + firstTap on
    float norm = 0.0f;
    alignas (16) float weights[maxWidth] {};
    alignas (16) float padL[maxWidth] {};
    alignas (16) float padR[maxWidth] {};
};
