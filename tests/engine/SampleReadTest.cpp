#include "EngineFixtures.h"
#include "engine/SampleReader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
juce::AudioBuffer<float> sine (int channels, int n, double cyclesPerSample, float amp = 0.5f)
{
    juce::AudioBuffer<float> b (channels, n);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
            b.setSample (c, i, amp * (float) std::sin (2 * juce::MathConstants<double>::pi * cyclesPerSample * i + c));
    return b;
}

double rms (const std::vector<float>& v, size_t from, size_t to)
{
    double sum = 0;
    for (auto i = from; i < to; ++i)
        sum += (double) v[i] * v[i];
    return std::sqrt (sum / (double) (to - from));
}
} // namespace

TEST (SampleRead, LinearUpTo125ThenCrossfadeThenSinc)
{
    const auto b = sine (2, 4096, 0.013);
    const auto linear = [&] (int c, double idx)
    {
        const auto i0 = (int) idx;
        const auto frac = (float) (idx - i0);
        return b.getSample (c, i0) + frac * (b.getSample (c, i0 + 1) - b.getSample (c, i0));
    };

    for (const auto idx : { 100.0, 1000.25, 2047.9 })
    {
        for (const auto step : { 0.5, 1.0, 1.25 })
        {
            const auto v = readSample (b, idx, step);
            EXPECT_EQ (v.left, linear (0, idx));
            EXPECT_EQ (v.right, linear (1, idx));
        }
        const auto s = readSinc (b, idx, 1.375);
        const auto mid = readSample (b, idx, 1.375);
        EXPECT_NEAR (mid.left, linear (0, idx) + (s.left - linear (0, idx)) * 0.5f, 1e-6f);
        for (const auto step : { 1.5, 2.0, 4.0 })
        {
            const auto v = readSample (b, idx, step);
            const auto ref = readSinc (b, idx, step);
            EXPECT_EQ (v.left, ref.left);
            EXPECT_EQ (v.right, ref.right);
            // A slow sine passes the low-pass nearly untouched.
            EXPECT_NEAR (v.left, linear (0, idx), 2e-3f) << idx << " " << step;
        }
    }

    // A mono sample reads as both channels; taps beyond either edge add nothing.
    const auto mono = sine (1, 64, 0.01);
    const auto edge = readSample (mono, 1.5, 3.0);
    EXPECT_EQ (edge.left, edge.right);
    EXPECT_TRUE (std::isfinite (edge.left));
}

TEST (SampleRead, TransposedUpSineDoesNotAlias)
{
    // 15 kHz at 44.1 kHz played an octave up would land at 30 kHz, above the output's Nyquist:
    // the band-limited read must remove it instead of folding it back down to 14.1 kHz.
    OrrinthProcessor proc;
    enginetest::placeSample (proc, 1, sine (1, 44100, 15000.0 / 44100.0), 44100.0);
    proc.setParamValue ("mix1", 1.0f);
    const auto original = proc.layers().renderSlotMono (1, 8000, LayerRenderer::ownOffset, LayerRenderer::ownPolarity);

    proc.setParamValue ("tune1", 12.0f);
    const auto up = proc.layers().renderSlotMono (1, 8000, LayerRenderer::ownOffset, LayerRenderer::ownPolarity);
    const auto attenuationDb = 20 * std::log10 (rms (up, 1000, 7000) / rms (original, 1000, 7000));
    EXPECT_LT (attenuationDb, -60.0);

    // A tone well inside the new band passes: 3 kHz an octave up is 6 kHz.
    enginetest::placeSample (proc, 1, sine (1, 44100, 3000.0 / 44100.0), 44100.0);
    const auto passed = proc.layers().renderSlotMono (1, 8000, LayerRenderer::ownOffset, LayerRenderer::ownPolarity);
    proc.setParamValue ("tune1", 0.0f);
    const auto reference = proc.layers().renderSlotMono (1, 8000, LayerRenderer::ownOffset, LayerRenderer::ownPolarity);
    EXPECT_NEAR (20 * std::log10 (rms (passed, 1000, 7000) / rms (reference, 1000, 7000)), 0.0, 0.1);
}
