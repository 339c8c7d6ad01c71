#pragma once

#include <array>
#include <cstddef>

// The true peak of one channel as a loudness meter reads it: the signal interpolated to four
// times its rate by a polyphase windowed-sinc filter, the highest magnitude among each sample and
// the three points that follow it. A sample peak misses the overshoot between samples that a
// converter's reconstruction makes (a sine near Nyquist, a clipped edge); this does not.
//
// Streaming and allocation-free: each pushed sample completes the interval `latency` samples
// earlier, so the peak returned belongs to that earlier sample and the three points after it.
// The same input always gives the same output, however it is cut into calls.
class TruePeakEstimator
{
public:
    static constexpr int oversampling = 4;
    static constexpr int tapsPerPhase = 12;
    // Samples between a push and the interval its peak belongs to (half the filter's span).
    static constexpr int latency = tapsPerPhase / 2;

    // Any thread: builds the filter the first time any estimator is made, so a push never does.
    TruePeakEstimator() noexcept;

    // Any thread (not while another pushes): back to silence.
    void reset() noexcept;

    // Audio thread: takes in one sample; returns the true-peak magnitude of the interval that
    // starts `latency` samples earlier (the sample itself and the three points after it).
    float push (float sample) noexcept;

    // Audio thread: takes in samples without measuring them, leaving the estimator as pushing
    // them would have (so measuring may resume at any sample).
    void skip (const float* samples, int numSamples) noexcept;
    // Audio thread: the largest magnitude among the samples the next intervals still read.
    float heldMagnitude() const noexcept;
    // Any thread: no interval's true peak exceeds this times the largest magnitude of the
    // samples round it (the largest sum of a phase's weights' magnitudes, with room for rounding).
    static float boundPerMagnitude() noexcept;

    // Any thread: the true peak of whole channels, the intervals after the end read as silence
    // (so the overshoot after a last loud sample counts). Allocation-free.
    static float peakOf (const float* const* channels, int numChannels, int numSamples) noexcept;

private:
    // Each sample is written twice, half a history apart, so the filter reads one contiguous run.
    std::array<float, (std::size_t) tapsPerPhase * 2> history {};
    int write = 0;
};
