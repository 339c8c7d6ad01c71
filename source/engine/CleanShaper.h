#pragma once

#include "engine/SlotFX.h"

// Drive and clip without aliasing: the same static curves as SlotFX's drive and clip stages
// (the same settings, read from a prepared SlotFX), run at eight times the rate through three
// linear-phase half-band stages, with first-order antiderivative smoothing of the curve at the
// high rate. The output lags the input by a fixed latencySamples at every setting. Not part of
// the designed engine's sound: that one keeps SlotFX's own drive and clip.
//
// A block runs stage by stage over runs of 32 input samples, each filter eight outputs to a
// vector register (four without AVX2), and the curve's antiderivative step in float in a form
// that never subtracts two nearly equal values (see CleanShaper.cpp). Once the input has been
// exactly zero for longer than the filters reach, the memory is all zeros and silent input skips
// the work.

// The half-band stages' lengths: each has 2 * J non-zero side taps.
inline constexpr int cleanShaperOuterTaps = 32; // base rate <-> twice the rate: passes 20 kHz, stops from 24.1 kHz
inline constexpr int cleanShaperMiddleTaps = 6; // twice <-> four times the rate: only far images to stop
inline constexpr int cleanShaperInnerTaps = 4;  // four <-> eight times the rate: farther still
// Curve outputs the eight-times-rate road is held back by, so the whole lag comes within a
// sixteenth of a sample of a whole number (see CleanShaper::latency).
inline constexpr int cleanShaperPad = 6;

// One channel's memory of the clean shaper: plain data, fixed size, nothing to allocate. Each
// stage keeps the last inputs its filter still reaches, oldest first.
struct CleanShaperState
{
    template <int J>
    struct UpStage
    {
        float history[(size_t) (2 * J - 1)] {};
    };
    template <int J>
    struct DownStage
    {
        float odd[(size_t) (2 * J - 1)] {};
        float even[(size_t) (J - 1)] {};
    };

    UpStage<cleanShaperOuterTaps> upOuter;
    UpStage<cleanShaperMiddleTaps> upMiddle;
    UpStage<cleanShaperInnerTaps> upInner;
    DownStage<cleanShaperInnerTaps> downInner;
    DownStage<cleanShaperMiddleTaps> downMiddle;
    DownStage<cleanShaperOuterTaps> downOuter;
    float lastX = 0;  // the curve's previous input at the high rate
    float pad[(size_t) cleanShaperPad] {}; // the curve's last outputs, not yet passed down
    int quietRun = 0; // base-rate inputs in a row that were exactly zero (capped)

    // Any thread: silence, as before the first sample.
    void reset() noexcept;
};

struct CleanShaper
{
    // The fixed delay of the output behind the input, in samples at the base rate: each
    // linear-phase stage pair adds its centre, the pad its length at the high rate, the
    // antiderivative step half a high-rate sample.
    static constexpr double latencySamples = (2 * cleanShaperOuterTaps - 1) + (2 * cleanShaperMiddleTaps - 1) / 2.0
                                             + (2 * cleanShaperInnerTaps - 1) / 4.0 + (cleanShaperPad + 0.5) / 8.0;
    // The same as a whole number of samples, as a plain delay beside the shaper holds undriven
    // sound back: the antiderivative's half high-rate sample leaves the shaped sound a sixteenth
    // of a sample late against it, which no whole-sample pad at the high rate can take back.
    static constexpr int latency = (int) (latencySamples + 0.5);
    // Base-rate inputs the filters reach back over, with room: fed that many past inputs, a
    // fresh shaper's memory is what it would be had it run all along.
    static constexpr int memorySamples = 192;

    // Any thread (the audio thread for live blocks); nothing allocates: shapes n samples of one
    // channel in place through fx's drive and clip, whatever fx's filters hold. The settings may
    // change from one block to the next.
    static void process (CleanShaperState&, const SlotFX& fx, float* samples, int n) noexcept;

    // Any thread: the static curve the shaper follows, in double: fx's drive then clip.
    static double curve (const SlotFX& fx, double x) noexcept;
};
