#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <random>

// Kick-like material for the benchmarks: deterministic, stereo, full of high frequencies
// where a transposed read has to filter them.
namespace benchaudio
{
constexpr double hostRate = 48000.0;

// A decaying sine with a short noise click at its start, slightly different per channel.
inline juce::AudioBuffer<float> kickLayer (double sampleRate, double seconds, double hz, float noiseShare, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> u (-1.0f, 1.0f);
    const auto n = (int) (sampleRate * seconds);
    juce::AudioBuffer<float> b (2, n);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
        {
            const auto t = i / sampleRate;
            const auto tone = std::sin (2.0 * juce::MathConstants<double>::pi * hz * (1.0 + 0.01 * c) * t) * std::exp (-t * 4.0);
            const auto click = noiseShare * u (rng) * (float) std::exp (-t * 60.0);
            b.setSample (c, i, (float) (0.6 * tone) + click);
        }
    return b;
}
} // namespace benchaudio
