#pragma once

#include "engine/SlotFX.h"

// Drive and clip without aliasing: the same static curves as SlotFX's drive and clip stages
// (the same settings, read from a prepared SlotFX), run at eight times the rate through three
// linear-phase half-band stages, with first-order antiderivative smoothing of the curve at the
// high rate. The output lags the input by a fixed latencySamples at every setting. Not part of
// the designed engine's sound: that one keeps SlotFX's own drive and clip.

// The half-band stages' lengths: each has 2 * J non-zero side taps.
inline constexpr int cleanShaperOuterTaps = 32; // base rate <-> twice the rate: passes 20 kHz, stops from 24.1 kHz
inline constexpr int cleanShaperMiddleTaps = 6; // twice <-> four times the rate: only far images to stop
inline constexpr int cleanShaperInnerTaps = 4;  // four <-> eight times the rate: farther still

// One channel's memory of the clean shaper: plain data, fixed size, nothing to allocate.
struct CleanShaperState
{
    template <int J>
    struct UpStage
    {
        float window[(size_t) (4 * J)] {}; // the last 2 * J inputs, written twice so one run of them is contiguous
        int pos = 0;
    };
    template <int J>
    struct DownStage
    {
        float odd[(size_t) (4 * J)] {}; // the last 2 * J odd-phase inputs, likewise
        float even[(size_t) J] {};
        int pos = 0, evenPos = 0;
    };

    UpStage<cleanShaperOuterTaps> upOuter;
    UpStage<cleanShaperMiddleTaps> upMiddle;
    UpStage<cleanShaperInnerTaps> upInner;
    DownStage<cleanShaperInnerTaps> downInner;
    DownStage<cleanShaperMiddleTaps> downMiddle;
    DownStage<cleanShaperOuterTaps> downOuter;
    double lastX = 0, lastF = 0; // the curve's previous input at the high rate and its antiderivative there

    // Any thread: silence, as before the first sample.
    void reset() noexcept;
};

struct CleanShaper
{
    // The fixed delay of the output behind the input, in samples at the base rate: each
    // linear-phase stage pair adds its centre, the antiderivative step half a high-rate sample.
    static constexpr double latencySamples
        = (2 * cleanShaperOuterTaps - 1) + (2 * cleanShaperMiddleTaps - 1) / 2.0 + (2 * cleanShaperInnerTaps - 1) / 4.0 + 0.5 / 8.0;

    // Any thread (the audio thread for live blocks); nothing allocates: shapes n samples of one
    // channel in place through fx's drive and clip, whatever fx's filters hold. The settings may
    // change from one block to the next.
    static void process (CleanShaperState&, const SlotFX& fx, float* samples, int n) noexcept;

    // Any thread: the static curve the shaper follows, in double: fx's drive then clip.
    static double curve (const SlotFX& fx, double x) noexcept;
};
