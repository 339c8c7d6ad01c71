#include "fit/KickMeasures.h"

#include "analysis/OnsetDetection.h"
#include "export/ElixirShaping.h"
#include "fit/FitFeatures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace kickmeasures
{
namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

double db (double ratio) { return ratio > 1.0e-10 ? 20.0 * std::log10 (ratio) : -200.0; }

// A one-pole smoother run `poles` times over the signal: a gentle low-pass with no ringing.
std::vector<float> lowPassed (const std::vector<float>& x, double hz, double rate, int poles)
{
    auto y = x;
    const auto a = std::exp (-2.0 * pi * hz / rate);
    for (int p = 0; p < poles; ++p)
    {
        double state = 0.0;
        for (auto& v : y)
            v = (float) (state = (1.0 - a) * v + a * state);
    }
    return y;
}

// The low end's cycles: each rising zero crossing's time (interpolated), in seconds.
std::vector<double> risingCrossings (const std::vector<float>& low, double rate, int from, int to)
{
    std::vector<double> times;
    for (int i = std::max (1, from); i < to; ++i)
        if (low[(size_t) i - 1] < 0.0f && low[(size_t) i] >= 0.0f)
        {
            const auto a = (double) low[(size_t) i - 1], b = (double) low[(size_t) i];
            times.push_back ((i - 1 + a / (a - b)) / rate);
        }
    return times;
}

struct Cycle
{
    double at, hz; // the cycle's middle (s) and its frequency
};

std::vector<Cycle> cyclesOf (const std::vector<double>& crossings)
{
    std::vector<Cycle> cycles;
    for (size_t i = 1; i < crossings.size(); ++i)
    {
        const auto period = crossings[i] - crossings[i - 1];
        if (period > 1.0 / 1000.0)
            cycles.push_back ({ 0.5 * (crossings[i] + crossings[i - 1]), 1.0 / period });
    }
    return cycles;
}

double frequencyAt (const std::vector<Cycle>& cycles, double seconds)
{
    for (const auto& c : cycles)
        if (c.at >= seconds)
            return c.hz;
    return 0.0;
}

// The power of `x` (Hann windowed) at log-spaced frequencies from 30 Hz to 12 kHz, each by a
// rotating phasor: the centroid and flatness need the spectrum's shape, not a fine grid.
struct Spectrum
{
    std::vector<double> hz, power;
};

Spectrum spectrumOf (const float* x, int n, double rate)
{
    constexpr int bins = 64;
    Spectrum s;
    for (int b = 0; b < bins; ++b)
    {
        const auto f = 30.0 * std::pow (12000.0 / 30.0, b / (bins - 1.0));
        if (f >= 0.45 * rate)
            break;
        const auto step = std::polar (1.0, -2.0 * pi * f / rate);
        std::complex<double> phasor (1.0, 0.0), sum (0.0, 0.0);
        for (int i = 0; i < n; ++i)
        {
            sum += phasor * ((double) x[i] * (0.5 - 0.5 * std::cos (2.0 * pi * i / std::max (1, n - 1))));
            phasor *= step;
        }
        s.hz.push_back (f);
        s.power.push_back (std::norm (sum));
    }
    return s;
}
} // namespace

KickMeasures measure (const juce::AudioBuffer<float>& audio, double rate)
{
    KickMeasures m;
    const auto n = audio.getNumSamples(), channels = audio.getNumChannels();
    if (n == 0 || channels == 0 || rate <= 0.0)
        return m;
    std::vector<float> mono ((size_t) n, 0.0f);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < n; ++i)
            mono[(size_t) i] += audio.getSample (ch, i) / (float) channels;
    double peak = 0.0;
    for (auto v : mono)
        peak = std::max (peak, (double) std::abs (v));
    if (peak < 1.0e-6)
        return m;
    m.audible = true;

    juce::AudioBuffer<float> monoBuffer (1, n);
    monoBuffer.copyFrom (0, 0, mono.data(), n);
    const auto onset = detectOnset (monoBuffer);
    const auto ms = [rate] (double samples) { return samples * 1000.0 / rate; };
    const auto samplesOf = [rate] (double milliseconds) { return (int) std::lround (milliseconds * rate / 1000.0); };

    // The level falls: the last sample above each mark under the peak.
    const auto lastAbove = [&] (double dbUnder) {
        const auto mark = peak * std::pow (10.0, dbUnder / 20.0);
        for (int i = n - 1; i >= onset; --i)
            if (std::abs (mono[(size_t) i]) >= mark)
                return i;
        return onset;
    };
    m.decay20Ms = ms (lastAbove (-20.0) - onset);
    m.decay40Ms = ms (lastAbove (-40.0) - onset);
    m.decayShape = std::log2 (std::max (0.5, m.decay40Ms - m.decay20Ms) / std::max (0.5, m.decay20Ms));
    const auto within30 = lastAbove (-30.0);

    for (int i = onset; i < n; ++i)
        if (std::abs (mono[(size_t) i]) >= 0.5 * peak)
        {
            m.attackMs = ms (i - onset);
            break;
        }

    // The pitch, from the low end's cycles while the kick is within 30 dB of its peak.
    const auto low = lowPassed (mono, 500.0, rate, 4);
    const auto cycles = cyclesOf (risingCrossings (low, rate, onset, within30));
    const auto start = onset / rate;
    m.pitch10Hz = frequencyAt (cycles, start + 0.010);
    m.pitch100Hz = frequencyAt (cycles, start + 0.100);
    if (! cycles.empty())
    {
        // The last few cycles' median: one odd crossing near the end does not move it.
        std::vector<double> last;
        for (auto i = cycles.size() - std::min<size_t> (5, cycles.size()); i < cycles.size(); ++i)
            last.push_back (cycles[i].hz);
        std::sort (last.begin(), last.end());
        m.settledHz = last[last.size() / 2];
        for (const auto& c : cycles)
            if (c.hz >= m.settledHz * std::pow (2.0, 1.0 / 12.0))
                m.glideMs = std::max (m.glideMs, (c.at - start) * 1000.0);
    }

    // The click: the first 10 ms above 2 kHz (twice the complement of a 2 kHz smoother).
    {
        const auto to = std::min (n, onset + samplesOf (10.0));
        auto high = mono;
        for (int pass = 0; pass < 2; ++pass)
        {
            const auto smooth = lowPassed (high, 2000.0, rate, 1);
            for (size_t i = 0; i < high.size(); ++i)
                high[i] -= smooth[i];
        }
        double all = 0.0, above = 0.0;
        for (int i = onset; i < to; ++i)
        {
            all += (double) mono[(size_t) i] * mono[(size_t) i];
            above += (double) high[(size_t) i] * high[(size_t) i];
        }
        m.clickDb = all > 0.0 ? 10.0 * std::log10 (std::max (above, all * 1.0e-10) / all) : -100.0;
    }

    // Brightness and density from the spectrum of the first 150 ms; each log-spaced bin stands
    // for a band as wide as its frequency, so it is weighted by it.
    {
        const auto length = std::min (n - onset, samplesOf (150.0));
        const auto spectrum = spectrumOf (mono.data() + onset, length, rate);
        double weights = 0.0, weightedHz = 0.0, total = 0.0, logs = 0.0;
        for (size_t b = 0; b < spectrum.hz.size(); ++b)
        {
            const auto w = spectrum.hz[b], p = spectrum.power[b] + 1.0e-20;
            weights += w;
            weightedHz += w * p * spectrum.hz[b];
            total += w * p;
            logs += w * std::log (p);
        }
        m.centroidHz = total > 0.0 ? weightedHz / total : 0.0;
        m.densityDb = total > 0.0 ? 10.0 * (logs / weights - std::log (total / weights)) / std::log (10.0) : -100.0;
    }

    {
        const auto to = std::min (n, onset + samplesOf (200.0));
        double sum = 0.0;
        for (int i = onset; i < to; ++i)
            sum += (double) mono[(size_t) i] * mono[(size_t) i];
        m.crestDb = db (peak / std::sqrt (std::max (1.0e-20, sum / std::max (1, to - onset))));
    }

    // The tail as the cook's fade finds it: the 10 ms before the fade starts.
    {
        const auto fadeStart = n - kickshaping::elixirFadeLength (n, rate);
        const auto from = std::max (0, fadeStart - samplesOf (10.0));
        double loudest = 0.0;
        for (int i = from; i < fadeStart; ++i)
            loudest = std::max (loudest, (double) std::abs (mono[(size_t) i]));
        m.tailDb = db (loudest / peak);
    }

    m.loudnessLufs = fitfeatures::loudness (mono.data(), n, rate, onset);
    return m;
}
} // namespace kickmeasures
