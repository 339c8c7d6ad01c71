#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The clean engine's master safety stage over a whole offline render: the very limiter live
// playing ends in (engine/TruePeakLimiter), its look-ahead taken back so the render keeps its
// place, and the gain it applied at every sample kept so that stems take the mix's gain and
// still sum to it. Any thread but the audio thread (it allocates).
namespace safetystage
{
// Limits the mix in place as live playing would, on or off (off: the audio comes back as it
// went in); returns the gain applied at each of its samples.
std::vector<float> limit (juce::AudioBuffer<float>& mix, double rate, bool on);

// Multiplies every channel by the gains, sample by sample (as many as the buffer is long).
void applyGains (juce::AudioBuffer<float>&, const std::vector<float>& gains);
} // namespace safetystage
