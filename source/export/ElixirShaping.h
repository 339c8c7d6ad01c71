#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kickshaping
{
// Any thread.
// The elixir lasts at least 0.2 s and at most 10 s of the cook rate, whatever the ruling says.
int elixirLength (double rulingSamples, double rate);

// Tail fade length: 15 % of the elixir, within 10 ms to 120 ms, never longer than the elixir.
int elixirFadeLength (int length, double rate);

// Raised-cosine fade over the last elixirFadeLength samples of every channel, down to 0 at
// the very last sample, so the file ends without a click wherever the ruling cut it.
void fadeElixirTail (juce::AudioBuffer<float>&, double rate);

// The gain that brings a peak above 0.95 down to exactly 0.95; quieter elixirs keep a gain of 1.
float elixirCeilingGain (float peak);
} // namespace kickshaping
