#include "DemoLayers.h"

#include <cmath>

namespace cli
{
namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

// Each layer ends in a short raised-cosine fade so its last sample is silence.
void fadeEnd (juce::AudioBuffer<float>& b, double rate, double seconds)
{
    const auto n = juce::jmin (b.getNumSamples(), (int) (seconds * rate));
    for (int k = 0; k < n; ++k)
        b.getWritePointer (0)[b.getNumSamples() - 1 - k] *= (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * k / n));
}

// A sine gliding from `high` down to `low` with an exponential pitch envelope, the classic
// electronic kick sweep; the phase is integrated so the glide has no steps.
template <typename Envelope>
void addSweep (juce::AudioBuffer<float>& b, double rate, double high, double low, double sweepSeconds, Envelope level)
{
    double phase = 0.0;
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const auto t = i / rate;
        const auto hz = low + (high - low) * std::exp (-t / sweepSeconds);
        b.getWritePointer (0)[i] += (float) (level (t) * std::sin (phase));
        phase = std::fmod (phase + twoPi * hz / rate, twoPi);
    }
}

juce::AudioBuffer<float> silence (double rate, double seconds)
{
    juce::AudioBuffer<float> b (1, (int) std::lround (seconds * rate));
    b.clear();
    return b;
}

juce::AudioBuffer<float> sub (double rate)
{
    auto b = silence (rate, 0.6);
    addSweep (b, rate, 150.0, 42.0, 0.04, [] (double t) { return std::exp (-t / 0.28); });
    // Gentle saturation adds the harmonics that let a sub be heard on small speakers.
    for (int i = 0; i < b.getNumSamples(); ++i)
        b.getWritePointer (0)[i] = 0.85f * std::tanh (1.4f * b.getSample (0, i)) / std::tanh (1.4f);
    fadeEnd (b, rate, 0.03);
    return b;
}

juce::AudioBuffer<float> body (double rate)
{
    auto b = silence (rate, 0.22);
    addSweep (b, rate, 225.0, 95.0, 0.018, [] (double t) { return 0.6 * std::exp (-t / 0.045); });
    addSweep (b, rate, 450.0, 190.0, 0.018, [] (double t) { return 0.12 * std::exp (-t / 0.03); });

    // Low-passed noise for the skin of the drum.
    juce::Random noise (20240611);
    const auto smoothing = (float) std::exp (-twoPi * 1500.0 / rate);
    auto low = 0.0f;
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        low = smoothing * low + (1.0f - smoothing) * (noise.nextFloat() * 2.0f - 1.0f);
        b.getWritePointer (0)[i] += (float) (0.9 * std::exp (-(i / rate) / 0.012)) * low;
    }
    fadeEnd (b, rate, 0.02);
    return b;
}

juce::AudioBuffer<float> click (double rate)
{
    auto b = silence (rate, 0.035);
    addSweep (b, rate, 3200.0, 3200.0, 1.0, [] (double t) { return 0.3 * std::exp (-t / 0.003); });

    // High-passed noise burst: the beater's tick.
    juce::Random noise (977);
    const auto smoothing = (float) std::exp (-twoPi * 2000.0 / rate);
    auto low = 0.0f;
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const auto white = noise.nextFloat() * 2.0f - 1.0f;
        low = smoothing * low + (1.0f - smoothing) * white;
        b.getWritePointer (0)[i] += (float) (0.5 * std::exp (-(i / rate) / 0.004)) * (white - low);
    }
    fadeEnd (b, rate, 0.01);
    return b;
}
} // namespace

std::vector<DemoLayer> synthesiseDemoLayers (double rate)
{
    std::vector<DemoLayer> layers;
    layers.push_back ({ "Sub Drop", sub (rate) });
    layers.push_back ({ "Body Thump", body (rate) });
    layers.push_back ({ "Click Tick", click (rate) });
    return layers;
}
} // namespace cli
