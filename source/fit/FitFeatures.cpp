#include "fit/FitFeatures.h"

#include "analysis/LowEnd.h"

#include <cmath>

namespace fitfeatures
{
namespace
{
// Band-pass by a second-order high-pass and low-pass in series.
std::vector<float> bandPassed (const std::vector<float>& mono, double rate, double low, double high)
{
    juce::IIRFilter hp, lp;
    hp.setCoefficients (juce::IIRCoefficients::makeHighPass (rate, low));
    lp.setCoefficients (juce::IIRCoefficients::makeLowPass (rate, juce::jmin (high, rate * 0.45)));
    auto out = mono;
    hp.processSamples (out.data(), (int) out.size());
    lp.processSamples (out.data(), (int) out.size());
    return out;
}

double sumOfSquares (const std::vector<float>& x, size_t from, size_t to)
{
    double e = 0.0;
    for (auto i = from; i < juce::jmin (to, x.size()); ++i)
        e += (double) x[i] * (double) x[i];
    return e;
}

// The value at a fractional index, linearly between neighbours; 0 outside.
float at (const std::vector<float>& x, double index)
{
    const auto i = (long) std::floor (index);
    if (i < 0 || i + 1 >= (long) x.size())
        return i >= 0 && i < (long) x.size() ? x[(size_t) i] : 0.0f;
    const auto f = (float) (index - (double) i);
    return x[(size_t) i] + f * (x[(size_t) i + 1] - x[(size_t) i]);
}


// The frequency of a low, nearly sinusoidal signal from its rising zero crossings between two
// points (interpolated between samples); 0 with fewer than two.
double crossingHz (const std::vector<float>& x, size_t from, size_t to, double rate)
{
    double first = -1.0, last = -1.0;
    int cycles = -1;
    for (auto i = std::max<size_t> (from, 1); i < std::min (to, x.size()); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const auto at = (double) (i - 1) + (double) (-x[i - 1] / (x[i] - x[i - 1]));
            if (first < 0.0)
                first = at;
            last = at;
            ++cycles;
        }
    return cycles >= 1 && last > first ? (double) cycles * rate / (last - first) : 0.0;
}
} // namespace

// K-weighted loudness over 400 ms from the onset: a shelf up above 1.5 kHz, a high-pass at 38 Hz.
double loudness (const float* mono, int numSamples, double rate, int onset)
{
    const auto window = (int) std::lround (0.4 * rate);
    const auto from = juce::jlimit (0, numSamples, onset), to = juce::jmin (numSamples, from + window);
    if (to <= from || rate <= 0.0)
        return -100.0;
    juce::IIRFilter shelf, highPass;
    shelf.setCoefficients (juce::IIRCoefficients::makeHighShelf (rate, juce::jmin (1500.0, rate * 0.4), 0.71, 1.585f));
    highPass.setCoefficients (juce::IIRCoefficients::makeHighPass (rate, 38.0, 0.5));
    // The filters settle over the samples before the onset too, as they would in a real meter.
    std::vector<float> weighted (mono, mono + to);
    shelf.processSamples (weighted.data(), to);
    highPass.processSamples (weighted.data(), to);
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double) weighted[(size_t) i] * (double) weighted[(size_t) i];
    const auto meanSquare = sum / (double) window;
    return meanSquare > 1.0e-12 ? -0.691 + 10.0 * std::log10 (meanSquare) : -100.0;
}

double energyDb (double energy)
{
    return energy > 1.0e-12 ? juce::jmax (floorDb, 10.0 * std::log10 (energy)) : floorDb;
}

std::array<double, FitFeatures::bandCount> shares (const std::array<double, FitFeatures::bandCount>& db)
{
    std::array<double, FitFeatures::bandCount> s {};
    double total = 0.0;
    for (size_t b = 0; b < s.size(); ++b)
        total += (s[b] = db[b] <= floorDb ? 0.0 : std::pow (10.0, db[b] / 10.0));
    for (auto& v : s)
        v = total > 0.0 ? v / total : 1.0 / (double) s.size();
    return s;
}

FitFeatures measure (const juce::AudioBuffer<float>& audio, double rate, const SlotAnalysis& analysis)
{
    FitFeatures f;
    f.earlyDb.fill (floorDb);
    f.wholeDb.fill (floorDb);
    f.lowEnd.assign ((size_t) FitFeatures::lowEndLength, 0.0f);
    f.attack.assign ((size_t) FitFeatures::attackLength, 0.0f);
    if (rate <= 0.0 || audio.getNumSamples() == 0 || audio.getNumChannels() == 0)
        return f;

    // The first two seconds as one channel, with any DC offset taken out so it cannot pass for
    // low end.
    const auto n = (size_t) juce::jmin ((double) audio.getNumSamples(), FitFeatures::windowSeconds * rate);
    std::vector<float> mono (n, 0.0f);
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (size_t i = 0; i < n; ++i)
            mono[i] += audio.getSample (c, (int) i) / (float) audio.getNumChannels();
    // (A file shorter than 10 ms is all attack: nothing there to call an offset.)
    double mean = 0.0;
    if ((double) n >= 0.01 * rate)
    {
        for (const auto v : mono)
            mean += v;
        mean /= (double) n;
    }
    float peak = 0.0f;
    for (auto& v : mono)
        peak = juce::jmax (peak, std::abs (v -= (float) mean));
    if (peak < 1.0e-5f)
        return f;
    f.audible = true;

    const auto onset = (size_t) juce::jlimit (0, (int) n - 1, analysis.onsetSample);
    const auto ms = [rate] (double milliseconds) { return (size_t) std::llround (milliseconds * 0.001 * rate); };
    f.onsetMs = 1000.0 * (double) onset / rate;

    // Polarity: the sign of the largest swing in the first 10 ms of the hit.
    float strongest = 0.0f;
    for (auto i = onset; i < juce::jmin (n, onset + ms (10.0) + 1); ++i)
        if (std::abs (mono[i]) > std::abs (strongest))
            strongest = mono[i];
    f.polarity = strongest < 0.0f ? -1 : 1;


    // Decay: the last moment above -30 dB of the peak.
    const auto floor = peak * 0.0316f;
    auto last = onset;
    for (auto i = onset; i < n; ++i)
        if (std::abs (mono[i]) > floor)
            last = i;
    f.decayMs = 1000.0 * (double) (last - onset) / rate;

    // The low end as FIX PHASE hears it, 150 ms from the onset, box-averaged down; the first
    // 300 ms of it also tell how the pitch moves.
    {
        const auto smoothing = (float) (1.0 - std::exp (-2.0 * juce::MathConstants<double>::pi * 200.0 / rate));
        std::vector<float> low (mono.begin() + (long) onset, mono.begin() + (long) juce::jmin (n, onset + ms (300.0)));
        for (int pass = 0; pass < 2; ++pass)
        {
            float state = 0.0f;
            for (auto& v : low)
                v = (state += smoothing * (v - state));
        }
        if (analysis.pitchConfidence >= 0.4 && analysis.pitchHz > 0.0)
        {
            f.pitchHz = analysis.pitchHz;
            const auto early = crossingHz (low, ms (10.0), ms (60.0), rate), late = crossingHz (low, ms (100.0), ms (250.0), rate);
            if (early > 0.0 && late > 0.0)
                f.pitchDriftCents = 1200.0 * std::log2 (late / early);
        }
        low.resize (juce::jmin (low.size(), ms (150.0)));
        const auto perBin = rate / FitFeatures::lowEndRate;
        for (int k = 0; k < FitFeatures::lowEndLength; ++k)
        {
            const auto from = (size_t) std::llround ((double) k * perBin);
            const auto to = juce::jmin (low.size(), (size_t) std::llround ((double) (k + 1) * perBin));
            double sum = 0.0;
            for (auto i = from; i < to; ++i)
                sum += low[i];
            f.lowEnd[(size_t) k] = to > from ? (float) (sum / (double) (to - from)) : 0.0f;
        }
    }

    // The first 10 ms, resampled for the crest.
    for (int k = 0; k < FitFeatures::attackLength; ++k)
        f.attack[(size_t) k] = at (mono, (double) onset + (double) k * rate / FitFeatures::attackRate);

    // Band energies, early and whole.
    const std::array<std::pair<double, double>, FitFeatures::bandCount> edges { { { 30.0, 120.0 }, { 120.0, 1000.0 }, { 2000.0, 8000.0 } } };
    for (size_t b = 0; b < edges.size(); ++b)
    {
        if (edges[b].first >= rate * 0.45)
            continue;
        const auto band = bandPassed (mono, rate, edges[b].first, edges[b].second);
        f.earlyDb[b] = energyDb (sumOfSquares (band, onset, onset + ms (10.0)) / rate);
        f.wholeDb[b] = energyDb (sumOfSquares (band, onset, n) / rate);
    }

    f.loudness = loudness (mono.data(), (int) n, rate, (int) onset);
    return f;
}
} // namespace fitfeatures
