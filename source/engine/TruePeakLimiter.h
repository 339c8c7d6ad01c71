#pragma once

#include "metering/TruePeakEstimator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// The master's safety stage: a look-ahead limiter that keeps the output's true peak (four times
// oversampled, as TruePeakEstimator reads it) at or under a ceiling, the channels linked so the
// stereo image never moves. Below the ceiling it is a pure delay, bit for bit.
//
// Every sample asks for the gain that would bring its interval's true peak to the ceiling. The
// gain applied is the smallest asked for over a window that reaches ahead of the sample by the
// attack and round it by the interpolator's span, rising back afterwards with an exponential
// release, then smoothed by two running means so the attack is an S-curve over the look-ahead.
// Each running mean only averages values that are already low enough, so the smoothing never
// lets a peak through. The gain is kept in fixed point: a run of full gains sums to exactly one,
// the sums never drift, and the output does not depend on how the audio is cut into blocks.
//
// The audio is always delayed by the look-ahead, limiting or not: switching the stage off only
// stops it asking for reduction (the gain releases to one as after any peak), so the latency a
// host or a cook aligns by never changes and switching never clicks.
class TruePeakLimiter
{
public:
    // Attack samples: the S-curve's two running means, each this long.
    static constexpr int smoothing = 27;
    // Samples of look-ahead (the fixed latency): the attack, the interpolator's span round the
    // peak, and the interpolator's own delay. 1.45 ms at 44.1 kHz, 1.33 ms at 48 kHz.
    static constexpr int lookAhead = 2 * smoothing - 2 + 2 * TruePeakEstimator::latency;
    static constexpr float defaultCeilingDb = -0.3f;
    // Seconds for the gain to come back most of the way (1 - 1/e) after the last peak.
    static constexpr double releaseSeconds = 0.06;

    // Message thread: sizes the delay lines for up to `numChannels` and clears the state.
    void prepare (double sampleRate, int numChannels);
    // Any thread, not during process: back to silence, no reduction.
    void reset() noexcept;

    // Audio thread: limits the channels in place; they leave `lookAhead` samples late. Channels
    // beyond the prepared count are left alone. With `appliedGains`, the gain each leaving
    // sample took goes there (numSamples of them), so other signals can take the same gain.
    void process (float* const* channels, int numChannels, int numSamples, float* appliedGains = nullptr) noexcept;
    // Audio thread: the same for a buffer.
    void process (juce::AudioBuffer<float>&) noexcept;

    // Any thread: the ceiling in dBTP (clamped to -20..0); taken at the next block.
    void setCeilingDb (float dB) noexcept;
    // Any thread: the ceiling in dBTP.
    float ceilingDb() const noexcept { return ceiling.load (std::memory_order_relaxed); }
    // Any thread: on (the default) limits; off passes the audio through with the same delay.
    void setEnabled (bool on) noexcept { enabled.store (on, std::memory_order_relaxed); }
    // Any thread: whether the stage limits.
    bool isEnabled() const noexcept { return enabled.load (std::memory_order_relaxed); }

    // Any thread: samples the output lags the input, on or off.
    static constexpr int latencySamples() noexcept { return lookAhead; }

    // Message thread: the deepest reduction in dB (0 or above) since the previous call; the
    // meter reads it once per frame.
    float takeReductionDb() noexcept;
    // Any thread: the deepest reduction in dB since the meter last took it, left in place.
    float reductionDb() const noexcept;

private:
    using Fixed = std::int64_t;
    static constexpr Fixed unity = Fixed { 1 } << 30;
    // The window of requests each gain is the smallest of: attack plus the interpolator's span
    // on either side of the peak.
    static constexpr int window = 2 * smoothing - 1 + 2 * TruePeakEstimator::latency;
    static constexpr double headroom = 0.99885; // -0.01 dB
    static constexpr int ring = 128; // at least window + 1, a power of two
    static_assert (ring > window && lookAhead <= ring);

    // Samples measured, levelled and delayed at a time (see process).
    static constexpr int chunk = 32;

    Fixed releaseStep (Fixed held) const noexcept;
    // The requests of m samples from start on, each interval measured.
    void measure (const float* const* channels, int numChannels, int start, int m, double ceilingGain,
                  Fixed* requests) noexcept;
    // The window, the release and the two means moved on by m requests; the gains they give.
    void followRequests (const Fixed* requests, int m, float* gains) noexcept;
    // m samples through one channel's delay line (m at most lookAhead), each leaving one
    // taking its gain; position is that of the first.
    void delayChunk (std::array<float, (size_t) ring>& line, float* samples, int m, const float* gains) noexcept;
    // Whether no reduction is under way or still to come from the samples already taken in.
    bool atRest() const noexcept;
    // Whether any interval of these samples (and those held before them) could read above the
    // ceiling: false lets a block at rest skip measuring.
    bool mayReachCeiling (const float* const* channels, int numChannels, int start, int numSamples, bool limiting,
                          double ceilingGain) const noexcept;
    // A block at rest whose samples cannot reach the ceiling: delayed only, the state moved on
    // exactly as measuring every sample would have moved it.
    void passDelayed (float* const* channels, int numChannels, int numSamples, float* appliedGains) noexcept;
    static float toDb (float gain) noexcept;

    struct Request
    {
        std::int64_t position = 0;
        Fixed gain = unity;
    };

    std::vector<TruePeakEstimator> estimators;
    std::vector<std::array<float, (size_t) ring>> delay;
    // The smallest requests of the window, oldest first, rising (a ring of candidates).
    std::array<Request, (size_t) ring> candidates {};
    int first = 0, count = 0;
    std::int64_t position = 0;
    Fixed held = unity;
    std::array<Fixed, (size_t) smoothing> meanOne {}, meanTwo {};
    Fixed sumOne = 0, sumTwo = 0;
    int meanIndex = 0;
    Fixed releaseRate = 0; // of unity, per sample

    std::atomic<float> ceiling { defaultCeilingDb };
    std::atomic<bool> enabled { true };
    std::atomic<float> deepest { 1.0f }; // the lowest gain since the meter took it
    static_assert (std::atomic<float>::is_always_lock_free);
};
