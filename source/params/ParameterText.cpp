/*
 * Turns parameter values into display text through two helpers, one rounding to whole numbers and
 * one printing fixed decimals. The parameter tables hold pointers to most of these functions, so
 * those must keep the float-to-String signature.
 */
#include "params/ParameterText.h"

#include <cmath>

namespace paramtext
{
namespace
{
// std::lround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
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
    // From 99.95 one decimal would round up to "100.0", so the switch to whole numbers happens
    // there: 99.9 stays "99.9 ms".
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
    // The top of the decay range, 1900 to 2000 ms, reads as off, and so does the default of 2000.
    if (v >= 1900.0f)
        return "OFF";
    return (v >= 99.5f ? whole (v) : fixed (v, 1)) + " ms";
}

juce::String pitchDrop (float v) { return v < 0.05f ? juce::String ("OFF") : "+" + fixed (v, 1) + " st"; }

juce::String trimPercent (float v) { return fixed (v, 2) + " %"; }

juce::String signedDecibels (float v) { return (v > 0.0f ? "+" : "") + fixed (v, 1) + " dB"; }

juce::String direction (bool reversed) { return reversed ? "REV" : "FWD"; }

juce::String wholeNumber (float v) { return whole (v); }

juce::String octaves (float v) { return v < 0.005f ? juce::String ("OFF") : fixed (v, 2) + " oct"; }

juce::String cents (float v) { return fixed (v, 1) + " c"; }

// Note 36 is C1, as the piano roll of most hosts counts.
juce::String noteName (float v)
{
    static const char* names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Clamping keeps the name index within the array: 0 gives "C-2" and 127 gives "G8".
    const auto note = juce::jlimit (0, 127, (int) std::lround (v));
    return juce::String (names[note % 12]) + juce::String (note / 12 - 2);
}

juce::String noteMode (float v) { return v > 0.5f ? "CHROMATIC" : "ONE-SHOT"; }

juce::String onOff (float v) { return v > 0.5f ? "ON" : "OFF"; }
} // namespace paramtext
