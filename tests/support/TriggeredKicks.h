#pragma once

#include "TestAudio.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Recordings of a kick microphone for the trigger's tests, and where a played result first sounds.
namespace triggertest
{
// The test kick (its tail faded out over 30 ms) at each onset in a mono recording.
inline juce::AudioBuffer<float> kicksAt (const std::vector<int>& onsets, int length, float level = 0.6f)
{
    auto kick = testaudio::fullKick (55.0, level);
    kick.applyGainRamp (kick.getNumSamples() - 1323, 1323, 1.0f, 0.0f);
    juce::AudioBuffer<float> recording (1, length);
    recording.clear();
    for (const auto at : onsets)
        recording.addFrom (0, at, kick, 0, 0, std::min (kick.getNumSamples(), length - at));
    return recording;
}

// The first sample at or after `from` that sounds above -80 dB in the first channel; -1 for none.
inline int firstSoundAfter (const juce::AudioBuffer<float>& b, int from)
{
    for (int i = std::max (from, 0); i < b.getNumSamples(); ++i)
        if (std::abs (b.getSample (0, i)) > 1.0e-4f)
            return i;
    return -1;
}
} // namespace triggertest
