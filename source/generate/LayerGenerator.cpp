#include "generate/LayerGenerator.h"

#include <cmath>
#include <vector>

namespace generate
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

int samplesFor (double ms) { return std::max (1, (int) std::lround (ms * sampleRate / 1000.0)); }

// A small xorshift generator: its sequence is fixed by the seed alone, on every platform.
struct Noise
{
    explicit Noise (juce::uint32 seed) : state (seed) {}
    float next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float) ((double) state / 2147483648.0 - 1.0);
    }
    juce::uint32 state;
};

// A topology-preserving state-variable filter: stable at every cutoff below Nyquist, with its
// low and band outputs.
struct Filter
{
    Filter (double hz, double q)
    {
        g = std::tan (juce::MathConstants<double>::pi * std::min (hz, 0.45 * sampleRate) / sampleRate);
        k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
    }
    void process (double in) noexcept
    {
        const auto v1 = a1 * (ic1 + g * (in - ic2));
        const auto v2 = ic2 + g * v1;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        band = v1;
        low = v2;
    }
    double g, k, a1, ic1 = 0.0, ic2 = 0.0, band = 0.0, low = 0.0;
};

double triangleAt (double phase) noexcept
{
    if (phase < 0.25)
        return 4.0 * phase;
    if (phase < 0.75)
        return 2.0 - 4.0 * phase;
    return 4.0 * phase - 4.0;
}

// The oscillator of SUB and BODY: its frequency multiplied by one fixed ratio per sample along
// the sweep, so the curve is exponential and exactly reaches the end frequency.
void sweep (std::vector<double>& out, double startHz, double endHz, double sweepMs, bool triangle)
{
    const auto sweepSamples = samplesFor (sweepMs);
    const auto ratio = std::pow (endHz / startHz, 1.0 / sweepSamples);
    double phase = 0.0, hz = startHz;
    for (size_t i = 0; i < out.size(); ++i)
    {
        out[i] = triangle ? triangleAt (phase) : std::sin (twoPi * phase);
        phase += hz / sampleRate;
        phase -= std::floor (phase);
        hz = (int) i + 1 < sweepSamples ? hz * ratio : endHz;
    }
}

// An exponential decay falling by e over `tauSamples`, after a linear rise over `attackSamples`.
std::vector<double> envelope (size_t length, double tauSamples, int attackSamples = 0)
{
    std::vector<double> env (length);
    const auto fall = std::exp (-1.0 / std::max (1.0, tauSamples));
    double level = 1.0;
    for (size_t i = 0; i < length; ++i)
    {
        env[i] = (int) i < attackSamples ? (double) i / attackSamples : level;
        if ((int) i >= attackSamples)
            level *= fall;
    }
    return env;
}

// The last stretch (a sixth of the layer, at most 10 ms) falls to exactly zero on a raised
// cosine: a sampler or the cook's cut-off never meets a step.
void fadeEnd (std::vector<double>& env)
{
    const auto n = (int) env.size();
    const auto fade = std::max (1, std::min (n / 6, samplesFor (10.0)));
    for (int k = 0; k < fade; ++k)
    {
        const auto i = (size_t) (n - fade + k);
        env[i] *= 0.5 * (1.0 + std::cos (juce::MathConstants<double>::pi * (k + 1) / fade));
    }
}

// The layer's DC taken out along its own envelope (not as a constant), so the start and the
// zero at the end stay where they are; then the peak is set.
juce::AudioBuffer<float> finish (std::vector<double> signal, const std::vector<double>& env)
{
    double sum = 0.0, envSum = 0.0;
    for (size_t i = 0; i < signal.size(); ++i)
    {
        sum += signal[i];
        envSum += env[i];
    }
    const auto offset = envSum > 0.0 ? sum / envSum : 0.0;
    double peak = 0.0;
    for (size_t i = 0; i < signal.size(); ++i)
    {
        signal[i] -= offset * env[i];
        peak = std::max (peak, std::abs (signal[i]));
    }

    juce::AudioBuffer<float> out (1, (int) signal.size());
    const auto gain = peak > 0.0 ? (double) layerPeak / peak : 0.0;
    for (size_t i = 0; i < signal.size(); ++i)
        out.setSample (0, (int) i, (float) (signal[i] * gain));
    return out;
}

juce::AudioBuffer<float> renderSub (const Settings& s)
{
    std::vector<double> signal ((size_t) samplesFor (s.get ("length")));
    sweep (signal, s.get ("start"), s.get ("end"), s.get ("sweep"), false);
    auto env = envelope (signal.size(), signal.size() / 3.5);
    fadeEnd (env);
    // Saturation after the envelope, as a driven amplifier would: the tail comes out cleaner.
    const auto drive = 1.0 + s.get ("drive") / 100.0 * 4.0;
    const auto norm = 1.0 / std::tanh (drive);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = std::tanh (drive * signal[i] * env[i]) * norm;
    return finish (std::move (signal), env);
}

juce::AudioBuffer<float> renderBody (const Settings& s)
{
    std::vector<double> signal ((size_t) samplesFor (s.get ("length")));
    sweep (signal, s.get ("start"), s.get ("end"), s.get ("sweep"), s.get ("wave") >= 0.5f);
    auto env = envelope (signal.size(), signal.size() / 4.0);
    fadeEnd (env);
    // The noise is a short, darkened puff on the front of the body, not a hiss under it.
    const auto amount = 0.35 * s.get ("noise") / 100.0;
    const auto puff = envelope (signal.size(), signal.size() / 10.0);
    Noise noise (0x5eed0b0d);
    Filter tone (2500.0, 0.7);
    for (size_t i = 0; i < signal.size(); ++i)
    {
        tone.process (noise.next());
        signal[i] = (signal[i] + amount * tone.low * puff[i]) * env[i];
    }
    return finish (std::move (signal), env);
}

juce::AudioBuffer<float> renderClick (const Settings& s)
{
    std::vector<double> signal ((size_t) samplesFor (s.get ("length")));
    auto env = envelope (signal.size(), signal.size() / 4.0);
    fadeEnd (env);
    const bool noisy = s.get ("type") >= 0.5f;
    Noise noise (0x5eedc11c);
    Filter tone (s.get ("tone"), 0.9);
    for (size_t i = 0; i < signal.size(); ++i)
    {
        tone.process (noisy ? noise.next() : (i == 0 ? 1.0 : 0.0));
        signal[i] = tone.band * env[i];
    }
    return finish (std::move (signal), env);
}

juce::AudioBuffer<float> renderNoise (const Settings& s)
{
    const auto attack = s.get ("attack") > 0.0f ? samplesFor (s.get ("attack")) : 0;
    std::vector<double> signal ((size_t) (attack + samplesFor (s.get ("decay"))));
    auto env = envelope (signal.size(), samplesFor (s.get ("decay")) / 4.0, attack);
    fadeEnd (env);
    Noise noise (0x5eed4015);
    Filter tone (s.get ("tone"), 0.707);
    for (size_t i = 0; i < signal.size(); ++i)
    {
        tone.process (noise.next());
        signal[i] = tone.low * env[i];
    }
    return finish (std::move (signal), env);
}
} // namespace

juce::AudioBuffer<float> render (const Settings& given)
{
    const auto s = given.clamped();
    switch (s.kind)
    {
        case Kind::sub: return renderSub (s);
        case Kind::body: return renderBody (s);
        case Kind::click: return renderClick (s);
        case Kind::noise: return renderNoise (s);
    }
    return renderSub (s);
}

double sweepFrequencyAt (const Settings& given, double seconds)
{
    const auto s = given.clamped();
    const auto start = (double) s.get ("start"), end = (double) s.get ("end");
    const auto along = juce::jlimit (0.0, 1.0, seconds * 1000.0 / (double) s.get ("sweep"));
    return start * std::pow (end / start, along);
}
} // namespace generate
