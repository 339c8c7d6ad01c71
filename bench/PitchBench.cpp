#include "analysis/PitchDetection.h"

#include <benchmark/benchmark.h>

#include <cmath>

// What loading a typical kick costs in pitch detection: 1 s of a stereo 55 Hz sine at
// 44.1 kHz, decaying like a kick body (down to e^-4 after half a second).
static void BM_DetectPitch (benchmark::State& state)
{
    constexpr double sr = 44100.0;
    juce::AudioBuffer<float> buffer (2, (int) sr);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = i / sr;
        const auto v = (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 55.0 * t) * std::exp (-8.0 * t));
        buffer.setSample (0, i, v);
        buffer.setSample (1, i, v);
    }

    for (auto _ : state)
    {
        SlotAnalysis analysis;
        detectPitch (buffer, sr, 0, analysis);
        benchmark::DoNotOptimize (analysis);
    }
}
BENCHMARK (BM_DetectPitch)->Unit (benchmark::kMillisecond);
