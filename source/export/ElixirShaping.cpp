#include "export/ElixirShaping.h"

#include <cmath>

namespace kickshaping
{
// Limits are worked out as rate * 2 / 10 and the like rather than 0.2 * rate: the decimal
// factors have no exact binary form, and a product landing just under a whole number would
// truncate one sample short.
int elixirLength (double rulingSamples, double rate)
{
    return (int) juce::jlimit (rate * 2.0 / 10.0, rate * 10.0, rulingSamples);
}

int elixirFadeLength (int length, double rate)
{
    // Truncation commutes with the clamp, so each bound is truncated on its own.
    const auto shortest = (juce::int64) (rate / 100.0);
    const auto longest = (juce::int64) (rate * 12.0 / 100.0);
    const auto wanted = (juce::int64) length * 15 / 100;
    return (int) juce::jmin ((juce::int64) length, juce::jlimit (shortest, longest, wanted));
}

void fadeElixirTail (juce::AudioBuffer<float>& buffer, double rate)
{
    const auto length = buffer.getNumSamples();
    const auto fade = elixirFadeLength (length, rate);
    const auto span = (float) fade;
    for (int k = 0; k < fade; ++k)
    {
        const auto g = (std::cos (juce::MathConstants<float>::pi * (float) (fade - k) / span) + 1.0f) / 2.0f;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.getWritePointer (c)[length - 1 - k] *= g;
    }
}

float elixirCeilingGain (float peak)
{
    return peak > 0.95f ? 0.95f / peak : 1.0f;
}
} // namespace kickshaping
