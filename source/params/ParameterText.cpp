#include "params/ParameterText.h"

#include <cmath>

namespace paramtext
{
namespace
{
juce::String whole (float v) { return juce::String ((int) std::lround (v)); }
juce::String fixed (float v, int decimals) { return juce::String (v, decimals); }
} // namespace

juce::String percentOfUnit (float v) { return whole (v * 100.0f) + " %"; }
juce::String wholePercent (float v) { return whole (v) + " %"; }

juce::String semitones (float v)
{
    // Tiny values print as a clean zero rather than "-0.0".
    return fixed (std::abs (v) < 0.005f ? 0.0f : v, 1) + " st";
}

juce::String milliseconds (float v)
{
    return (std::abs (v) >= 99.95f ? whole (v) : fixed (v, 1)) + " ms";
}

juce::String frequency (float v)
{
    return v < 1000.0f ? whole (v) + " Hz" : fixed (v / 1000.0f, 1) + " k";
}

juce::String decibels (float v) { return fixed (v, 1) + " dB"; }

juce::String attack (float v) { return v < 0.05f ? juce::String ("OFF") : fixed (v, 1) + " ms"; }

juce::String decay (float v)
{
    if (v >= 1900.0f)
        return "OFF";
    return (v >= 99.5f ? whole (v) : fixed (v, 1)) + " ms";
}

juce::String pitchDrop (float v) { return v < 0.05f ? juce::String ("OFF") : "+" + fixed (v, 1) + " st"; }

juce::String trimPercent (float v) { return fixed (v, 2) + " %"; }

juce::String signedDecibels (float v) { return (v > 0.0f ? "+" : "") + fixed (v, 1) + " dB"; }

juce::String direction (bool reversed) { return reversed ? "REV" : "FWD"; }
} // namespace paramtext
