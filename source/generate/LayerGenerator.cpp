#include "generate/LayerGenerator.h"

#include <cmath>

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

// The frequency `along` (0..1) the way through a bent sweep: the exponential path's progress
// 1 - (1 - along)^p, p growing from 1 (the even sweep) to 6 at a curve of 100 %.
double bentSweep (double start, double end, double along, double curvePercent) noexcept
{
    const auto power = 1.0 + 5.0 * curvePercent / 100.0;
    return start * std::pow (end / start, 1.0 - std::pow (1.0 - along, power));
}

// The oscillator of SUB and BODY, one sample at a time. An even sweep multiplies the frequency
// by one fixed ratio per sample, so the curve is exponential and exactly reaches the end; a
// bent one (curve above 0) falls fast at first and settles slowly, as a struck membrane does:
// bentSweep is taken every `bentStep` samples and the steps between are geometric, which keeps
// its cost that of the even sweep's.
struct Sweep
{
    static constexpr int bentStep = 32;

    Sweep (double startHz, double endHz, double sweepMs, bool isTriangle, double curvePercent = 0.0)
        : sweepSamples (samplesFor (sweepMs)), ratio (std::pow (endHz / startHz, 1.0 / sweepSamples)), hz (startHz),
          start (startHz), end (endHz), bend (curvePercent), triangle (isTriangle)
    {
        if (bend > 0.0)
            ratio = bentRatioFrom (0);
    }
    double next() noexcept
    {
        const auto value = triangle ? triangleAt (phase) : std::sin (twoPi * phase);
        phase += hz / sampleRate;
        phase -= std::floor (phase);
        ++done;
        if (bend > 0.0 && done % bentStep == 0 && done < sweepSamples)
            ratio = bentRatioFrom (done);
        hz = done < sweepSamples ? hz * ratio : end;
        return value;
    }
    // The per-sample ratio that takes the bent sweep from sample `at` to the next step's.
    double bentRatioFrom (int at) const noexcept
    {
        const auto to = std::min (sweepSamples, at + bentStep);
        const auto from = bentSweep (start, end, (double) at / sweepSamples, bend);
        return std::pow (bentSweep (start, end, (double) to / sweepSamples, bend) / from, 1.0 / (to - at));
    }
    int sweepSamples;
    double ratio, hz, start, end, bend, phase = 0.0;
    int done = 0;
    bool triangle;
};

// The layer's amplitude, one sample at a time: a linear rise over `attack` samples, a hold at
// full level, then a fall by e over `tau` samples (with `fastShare` of the level falling five
// times as fast: a two-stage decay); the last stretch (a sixth of the layer, at most 10 ms)
// falls to exactly zero on a raised cosine, so a sampler or the cook's cut-off never meets a
// step. The same arguments give the same sequence, so it can be run again instead of kept.
struct Envelope
{
    Envelope (int layerLength, double tauSamples, int attackSamples = 0, int holdSamples = 0, double fastShare = 0.0)
        : length (layerLength), attack (attackSamples), hold (holdSamples), fall (std::exp (-1.0 / std::max (1.0, tauSamples))),
          fastFall (std::pow (fall, 5.0)), share (fastShare),
          fade (std::max (1, std::min (layerLength / 6, samplesFor (10.0))))
    {
    }
    double next() noexcept
    {
        const auto mixed = share > 0.0 ? (1.0 - share) * level + share * fastLevel : level;
        auto value = i < attack ? (double) i / attack : mixed;
        if (i >= attack + hold)
        {
            level *= fall;
            fastLevel *= fastFall;
        }
        if (const auto intoFade = i - (length - fade); intoFade >= 0)
            value *= 0.5 * (1.0 + std::cos (juce::MathConstants<double>::pi * (intoFade + 1) / fade));
        ++i;
        return value;
    }
    int length, attack, hold;
    double fall, fastFall, share;
    int fade, i = 0;
    double level = 1.0, fastLevel = 1.0;
};

// SUB's and BODY's level: the shape settings' envelope, its fall set by the decay time (to
// -40 dB) or, with none, by the layer's length over `lengthsPerTau` as it always was.
Envelope levelOf (const Settings& s, int n, double lengthsPerTau)
{
    const auto decay = (double) s.get ("decay");
    const auto tau = decay > 0.0 ? samplesFor (decay) / std::log (100.0) : n / lengthsPerTau;
    const auto ms = [&s] (const char* id) { return s.get (id) > 0.0f ? samplesFor (s.get (id)) : 0; };
    return Envelope (n, tau, ms ("attack"), ms ("hold"), s.get ("fast") / 100.0);
}

// Saturation after the envelope, as a driven amplifier would: the tail comes out cleaner.
struct Drive
{
    explicit Drive (double percent) : amount (1.0 + percent / 100.0 * 4.0), norm (1.0 / std::tanh (amount)) {}
    double operator() (double x) const noexcept { return std::tanh (amount * x) * norm; }
    double amount, norm;
};

// The layer's DC taken out along its own envelope (not as a constant), so the start and the
// zero at the end stay where they are; then the peak is set.
void finish (juce::AudioBuffer<float>& out, const Envelope& shape)
{
    auto* x = out.getWritePointer (0);
    const auto n = out.getNumSamples();
    double sum = 0.0, envSum = 0.0;
    auto env = shape;
    for (int i = 0; i < n; ++i)
    {
        sum += x[i];
        envSum += env.next();
    }
    const auto offset = envSum > 0.0 ? sum / envSum : 0.0;
    double peak = 0.0;
    env = shape;
    for (int i = 0; i < n; ++i)
    {
        x[i] = (float) (x[i] - offset * env.next());
        peak = std::max (peak, (double) std::abs (x[i]));
    }
    if (peak > 0.0)
        out.applyGain ((float) ((double) layerPeak / peak));
}

juce::AudioBuffer<float> renderSub (const Settings& s)
{
    juce::AudioBuffer<float> out (1, samplesFor (s.get ("length")));
    const auto n = out.getNumSamples();
    const auto shape = levelOf (s, n, 3.5);
    auto env = shape;
    Sweep osc (s.get ("start"), s.get ("end"), s.get ("sweep"), false, s.get ("curve"));
    const Drive drive (s.get ("drive"));
    auto* x = out.getWritePointer (0);
    for (int i = 0; i < n; ++i)
    {
        const auto e = env.next();
        x[i] = (float) (std::tanh (drive.amount * osc.next() * e) * drive.norm);
    }
    finish (out, shape);
    return out;
}

juce::AudioBuffer<float> renderBody (const Settings& s)
{
    juce::AudioBuffer<float> out (1, samplesFor (s.get ("length")));
    const auto n = out.getNumSamples();
    const auto shape = levelOf (s, n, 4.0);
    auto env = shape;
    // The noise is a short, darkened puff on the front of the body, not a hiss under it.
    Envelope puff (n, n / 10.0);
    const auto amount = 0.35 * s.get ("noise") / 100.0;
    Sweep osc (s.get ("start"), s.get ("end"), s.get ("sweep"), s.get ("wave") >= 0.5f, s.get ("curve"));
    Noise noise (0x5eed0b0d);
    Filter tone (2500.0, 0.7);
    const auto driven = s.get ("drive") > 0.0f;
    const Drive drive (s.get ("drive"));
    auto* x = out.getWritePointer (0);
    for (int i = 0; i < n; ++i)
    {
        tone.process (noise.next());
        const auto v = (osc.next() + amount * tone.low * puff.next()) * env.next();
        x[i] = (float) (driven ? drive (v) : v);
    }
    finish (out, shape);
    return out;
}

// CLICK and NOISE alike: a source (seeded noise, or one impulse) through the filter, under the
// envelope; the band-pass output for a click's ring, the low-pass one for a burst's body.
// With an end tone the filter's cutoff glides there exponentially over the burst; its state
// carries over, so the glide is smooth.
struct Burst
{
    juce::uint32 seed;
    bool impulse;
    double hz, q;
    bool band;
    double endHz = 0.0; // 0: the cutoff holds
};

juce::AudioBuffer<float> renderBurst (int length, const Envelope& shape, const Burst& b)
{
    juce::AudioBuffer<float> out (1, length);
    auto env = shape;
    Noise noise (b.seed);
    Filter tone (b.hz, b.q);
    // The cutoff moves every 32 samples: smooth to the ear, and no tangent per sample.
    const auto glides = b.endHz > 0.0;
    const auto glideRatio = glides ? std::pow (std::max (100.0, b.endHz) / b.hz, 32.0 / length) : 1.0;
    auto hz = b.hz;
    auto* x = out.getWritePointer (0);
    for (int i = 0; i < length; ++i)
    {
        if (glides && i > 0 && i % 32 == 0)
        {
            hz *= glideRatio;
            Filter moved (hz, b.q);
            moved.ic1 = tone.ic1;
            moved.ic2 = tone.ic2;
            tone = moved;
        }
        tone.process (b.impulse ? (i == 0 ? 1.0 : 0.0) : noise.next());
        x[i] = (float) ((b.band ? tone.band : tone.low) * env.next());
    }
    finish (out, shape);
    return out;
}

juce::AudioBuffer<float> renderClick (const Settings& s)
{
    const auto n = samplesFor (s.get ("length"));
    // Ring raises the filter's Q from the plain click's 0.9 to 40: a tone that sings for milliseconds.
    const auto q = s.get ("ring") > 0.0f ? 0.9 + 39.1 * s.get ("ring") / 100.0 : 0.9;
    return renderBurst (n, Envelope (n, n / 4.0), { 0x5eedc11c, s.get ("type") < 0.5f, s.get ("tone"), q, true });
}

juce::AudioBuffer<float> renderNoise (const Settings& s)
{
    const auto attack = s.get ("attack") > 0.0f ? samplesFor (s.get ("attack")) : 0;
    const auto n = attack + samplesFor (s.get ("decay"));
    return renderBurst (n, Envelope (n, samplesFor (s.get ("decay")) / 4.0, attack),
                        { 0x5eed4015, false, s.get ("tone"), 0.707, false, s.get ("end") });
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
    if (s.get ("curve") > 0.0f)
        return bentSweep (start, end, along, s.get ("curve"));
    return start * std::pow (end / start, along);
}
} // namespace generate
