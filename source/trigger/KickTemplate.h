#pragma once

#include <array>

// The first milliseconds of the recorded kick as the detector matches them (the shape of its
// attack: the slope below 5 kHz), averaged over its own clear hits and scaled to unit energy: what a candidate must resemble to count as the kick (a loud snare in a full mix
// does not), and where the stack's low end is aligned to. Plain data, copied whole.
struct KickTemplate
{
    static constexpr int capacity = 1024; // a window of 4 ms up to 192 kHz

    std::array<float, capacity> samples {};
    int length = 0;           // 0: nothing learned yet
    double sampleRate = 0.0;  // the rate it was taken at; a template of another rate is not used

    // Any thread: whether it can be matched at this rate and window.
    bool usableAt (double rate, int window) const noexcept { return length == window && rate == sampleRate; }
};

namespace kicktemplate
{
// Any thread: averages the windows (each `length` samples long, unit energy after scaling, each
// read `shifts[w]` samples later when shifts are given) into a template at `sampleRate`.
// Windows without energy are left out; with none left the template is empty.
KickTemplate average (const float* const* windows, int numWindows, int length, double sampleRate,
                      const int* shifts = nullptr) noexcept;

// Any thread: the template of the clear hits among these (those within 6 dB of the loudest
// level) that are most alike, lined up with each other; each window `length` samples long;
// empty when none has any energy.
KickTemplate learn (const float* const* windows, const float* levels, int numWindows, int length, double sampleRate);

// Any thread: the normalised correlation (-1..1) of the template with `length` samples at
// `signal`; 0 when either holds no energy.
float match (const KickTemplate&, const float* signal) noexcept;

// Any thread: the same, given the energy of those samples (a sliding search keeps it running).
float matchWithEnergy (const KickTemplate&, const float* signal, double energy) noexcept;

// Any thread: the template's dot product with `length` samples at `signal`.
float dot (const KickTemplate&, const float* signal) noexcept;
} // namespace kicktemplate
