#pragma once

#include "analysis/SlotAnalysis.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

// What the fit ranking needs to know of one kick, measured once when a file is first seen and
// kept in the browser's cache: enough to judge how it sums with any stack without opening the
// file again. Plain data; any thread.
struct FitFeatures
{
    // Bumped whenever a measurement below changes, so cached features are measured again.
    static constexpr int version = 1;

    enum Band { sub, body, click, bandCount }; // 30-120 Hz, 120 Hz-1 kHz, 2-8 kHz

    // The low end as FIX PHASE hears it (two passes of a 200 Hz smoother), 150 ms from the
    // onset, averaged down to `lowEndRate`: the shape the sum with the stack depends on.
    static constexpr double lowEndRate = 2205.0;
    static constexpr int lowEndLength = 331;
    // The first 10 ms of the hit at `attackRate`, for the transient's crest.
    static constexpr double attackRate = 22050.0;
    static constexpr int attackLength = 221;
    // Only this much of a file is looked at.
    static constexpr double windowSeconds = 2.0;

    bool audible = false;    // false for silence: every level below is then a floor
    double onsetMs = 0.0;
    int polarity = 1;        // the sign of the first strong swing after the onset
    double pitchHz = 0.0;    // 0 when unpitched
    double pitchDriftCents = 0.0; // the low end's cycles 100-250 ms in against 10-60 ms in
    double decayMs = 0.0;    // onset to the last moment above -30 dB of the peak
    double loudness = -100.0; // K-weighted mean square over 400 ms from the onset, in LUFS
    std::array<double, bandCount> earlyDb {}; // each band's energy over the first 10 ms, dB
    std::array<double, bandCount> wholeDb {}; // each band's energy over the whole hit, dB
    std::vector<float> lowEnd;  // lowEndLength values
    std::vector<float> attack;  // attackLength values

    bool operator== (const FitFeatures& o) const
    {
        return audible == o.audible && onsetMs == o.onsetMs && polarity == o.polarity && pitchHz == o.pitchHz
               && pitchDriftCents == o.pitchDriftCents && decayMs == o.decayMs && loudness == o.loudness
               && earlyDb == o.earlyDb && wholeDb == o.wholeDb && lowEnd == o.lowEnd && attack == o.attack;
    }
};

namespace fitfeatures
{
inline constexpr double floorDb = -120.0;

// Any thread: the features of a decoded sound at its own rate, given its onset and pitch as
// the slot analysis finds them.
FitFeatures measure (const juce::AudioBuffer<float>&, double sampleRate, const SlotAnalysis&);

// Each band's share of the given energies (dB), summing to 1; equal shares for silence.
std::array<double, FitFeatures::bandCount> shares (const std::array<double, FitFeatures::bandCount>& db);

// Any thread: energy in dB (10 log10), with the floor for nothing.
double energyDb (double energy);

// Any thread: K-weighted loudness (LUFS) of one channel over 400 ms from the onset.
double loudness (const float* mono, int numSamples, double sampleRate, int onset);
} // namespace fitfeatures
