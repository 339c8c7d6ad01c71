#include "analysis/PitchDetectionDetail.h"
#include "analysis/PitchDetection.h"

#include <algorithm>
#include <cmath>
#include <limits>

// A pitch tracker for decaying low one-shots: low-pass and decimate to about 8 kHz, cut
// 90 ms frames every 10 ms, flatten each frame's decay, pick a lag from the normalised
// square difference function (McLeod style), and let the longest run of frames that agree
// within 0.15 semitone decide.

namespace pitchdetail
{
double roundHalfEven (double x) noexcept
{
    if (std::abs (x - std::trunc (x)) == 0.5)
        return 2.0 * std::round (x * 0.5);

    return std::round (x);
}

WorkingValues workingValuesFor (double sampleRate) noexcept
{
    WorkingValues v;
    const auto factor = juce::jmax (1.0, roundHalfEven (sampleRate / 8000.0));
    v.factor = (int) juce::jmin (factor, (double) std::numeric_limits<int>::max());
    v.decimatedRate = sampleRate / v.factor;

    const auto d = v.decimatedRate;
    v.frameLength = (int) roundHalfEven (d * 0.09);
    v.hop = juce::jmax (1, (int) roundHalfEven (d * 0.01));
    v.lagMin = juce::jmax (2, (int) (d / 400.0));
    v.lagMax = juce::jmin ((int) std::ceil (d / 25.0) + 1, v.frameLength - v.frameLength / 3);
    return v;
}
} // namespace pitchdetail

namespace
{
using pitchdetail::FrameEstimate;
using pitchdetail::WorkingValues;

constexpr double semitoneTolerance = 0.15;
constexpr double minClarity = 0.6;

// One cookbook low-pass section, direct form I in double so the decimated signal does not
// carry float rounding into the frame analysis.
struct LowPassSection
{
    LowPassSection (double w, double twoQ) noexcept
    {
        const auto cosW = std::cos (w);
        const auto alpha = std::sin (w) / twoQ;
        const auto a0 = 1.0 + alpha;
        b0 = (1.0 - cosW) / 2.0 / a0;
        b1 = (1.0 - cosW) / a0;
        b2 = b0;
        a1 = -2.0 * cosW / a0;
        a2 = (1.0 - alpha) / a0;
    }

    double process (double x) noexcept
    {
        const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    double b0, b1, b2, a1, a2;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

// Low-passes the channel sum with a fourth-order Butterworth (two sections, 2Q = 1.0824 and
// 2.6132) at 0.18 times the decimated rate, and keeps every factor-th output from `start` on.
// The filter runs from the buffer's first sample so it has settled when the span begins.
std::vector<double> decimate (const juce::AudioBuffer<float>& buffer, double sampleRate,
                              const WorkingValues& v, int start, int stop)
{
    const auto w = 2.0 * juce::MathConstants<double>::pi * 0.18 * v.decimatedRate / sampleRate;
    LowPassSection first (w, 1.0824), second (w, 2.6132);

    std::vector<double> x;
    x.reserve ((size_t) ((stop - start) / v.factor + 1));

    for (int m = 0; m < stop; ++m)
    {
        auto in = 0.0;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            in += (double) buffer.getReadPointer (c)[m];

        if (! std::isfinite (in))
            in = 0.0;

        const auto y = second.process (first.process (in));
        if (m >= start && (m - start) % v.factor == 0)
            x.push_back (y);
    }
    return x;
}

double sumOfSquares (const double* x, int count) noexcept
{
    auto sum = 0.0;
    for (int j = 0; j < count; ++j)
        sum += x[j] * x[j];
    return sum;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto mid = values.size() / 2;
    return (values.size() % 2 == 1) ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

// A decaying frame would bias the difference function towards short lags; an exponential
// counter-slope makes it roughly flat around its middle (the end gains at most e^4).
void flattenEnvelope (std::vector<double>& x)
{
    const auto n = (int) x.size();
    const auto half = n / 2;
    const auto a = sumOfSquares (x.data(), half);
    const auto b = sumOfSquares (x.data() + half, n - half);

    if (a > 0.0 && b > 0.0 && a > b)
    {
        const auto rate = juce::jmin (8.0 / n, std::log (a / b) / n);
        for (int j = 0; j < n; ++j)
            x[(size_t) j] *= std::exp (rate * (j - half));
    }
}

// nsdf(t) for t = 0 .. maxLag: 2 r(t) / m(t), with m(t) kept by running subtraction.
std::vector<double> squareDifference (const std::vector<double>& x, int maxLag)
{
    const auto n = (int) x.size();
    std::vector<double> nsdf ((size_t) maxLag + 1, 0.0);
    auto m = 2.0 * sumOfSquares (x.data(), n);

    for (int t = 0; t <= maxLag && t < n; ++t)
    {
        if (t > 0)
            m = m - x[(size_t) (n - t)] * x[(size_t) (n - t)] - x[(size_t) (t - 1)] * x[(size_t) (t - 1)];

        auto r = 0.0;
        for (int j = 0; j < n - t; ++j)
            r += x[(size_t) j] * x[(size_t) (j + t)];

        nsdf[(size_t) t] = m > 1e-18 ? 2.0 * r / m : 0.0;
    }
    return nsdf;
}

struct KeyMaximum
{
    int lag = 0;
    double value = 0.0;
};

// The highest point of each positive region after the first zero crossing; a region still
// open at lagMax counts only if its top lies inside the range, not on its edge.
std::vector<KeyMaximum> keyMaxima (const std::vector<double>& nsdf, int lagMax)
{
    auto t0 = lagMax + 1;
    for (int t = 1; t <= lagMax; ++t)
    {
        if (nsdf[(size_t) t] <= 0.0)
        {
            t0 = t;
            break;
        }
    }

    std::vector<KeyMaximum> found;
    KeyMaximum top;
    auto open = false;

    for (int t = t0; t <= lagMax; ++t)
    {
        const auto value = nsdf[(size_t) t];
        if (value > 0.0)
        {
            if (! open || value > top.value)
                top = { t, value };
            open = true;
        }
        else if (open)
        {
            found.push_back (top);
            open = false;
        }
    }

    if (open && top.lag < lagMax)
        found.push_back (top);

    return found;
}

// The first key maximum within 85 % of the strongest one; lags below lagMin are out of
// range even when they are the strongest, which folds too-high pitches down an octave.
KeyMaximum chooseKeyMaximum (const std::vector<KeyMaximum>& candidates, int lagMin)
{
    auto maxValue = 0.0;
    for (const auto& c : candidates)
        if (c.lag >= lagMin)
            maxValue = juce::jmax (maxValue, c.value);

    const auto threshold = 0.85 * maxValue;
    for (const auto& c : candidates)
        if (c.lag >= lagMin && c.value >= threshold)
            return c;

    return {};
}

FrameEstimate analyseFrame (const double* samples, const WorkingValues& v)
{
    const auto n = v.frameLength;
    std::vector<double> x (samples, samples + n);

    auto mean = 0.0;
    for (auto s : x)
        mean += s;
    mean /= n;
    for (auto& s : x)
        s -= mean;

    flattenEnvelope (x);
    const auto nsdf = squareDifference (x, v.lagMax + 1);
    const auto chosen = chooseKeyMaximum (keyMaxima (nsdf, v.lagMax), v.lagMin);

    if (chosen.lag == 0 || chosen.value < minClarity)
        return {};

    // A parabola through the peak and its neighbours places the lag between samples.
    const auto a = nsdf[(size_t) (chosen.lag - 1)];
    const auto b = nsdf[(size_t) chosen.lag];
    const auto c = nsdf[(size_t) (chosen.lag + 1)];
    const auto den = a - 2.0 * b + c;
    const auto shift = juce::jlimit (-0.5, 0.5, std::abs (den) > 1e-12 ? 0.5 * (a - c) / den : 0.0);

    const auto hz = v.decimatedRate / (chosen.lag + shift);
    return { 12.0 * std::log2 (hz / 440.0) + 69.0, b, true };
}

struct Run
{
    std::vector<double> notes, clarities;
};

// The longest stretch of valid frames whose notes stay within the tolerance of the
// stretch's running median; among equally long stretches the later one wins.
Run longestRun (const std::vector<FrameEstimate>& frames)
{
    Run best, current;

    const auto endCurrent = [&]
    {
        if (! current.notes.empty() && current.notes.size() >= best.notes.size())
            best = current;
        current = {};
    };

    for (const auto& f : frames)
    {
        if (! f.valid)
        {
            endCurrent();
            continue;
        }

        if (! current.notes.empty() && std::abs (f.note - median (current.notes)) > semitoneTolerance)
            endCurrent();

        current.notes.push_back (f.note);
        current.clarities.push_back (f.clarity);
    }

    endCurrent();
    return best;
}

double frameRms (const double* x, int n) noexcept
{
    return std::sqrt (sumOfSquares (x, n) / n);
}
} // namespace

namespace pitchdetail
{
PitchEstimate pitchFromFrames (const std::vector<FrameEstimate>& frames)
{
    const auto run = longestRun (frames);
    if (run.notes.empty())
        return {};

    // One or two agreeing frames are weak evidence, so short runs score at most 1/3 or 2/3.
    const auto length = (double) run.notes.size();
    return { 440.0 * std::pow (2.0, (median (run.notes) - 69.0) / 12.0),
             juce::jlimit (0.0, 1.0, median (run.clarities) * juce::jmin (length / 3.0, 1.0)) };
}
} // namespace pitchdetail

void detectPitch (const juce::AudioBuffer<float>& buffer, double sampleRate,
                                    int onsetSample, SlotAnalysis& result)
{
    result.pitchHz = 0.0;
    result.pitchConfidence = 0.0;

    const auto numSamples = buffer.getNumSamples();
    if (! std::isfinite (sampleRate) || sampleRate < 1000.0 || numSamples < 64 || buffer.getNumChannels() <= 0)
        return;

    const auto v = pitchdetail::workingValuesFor (sampleRate);

    // The span starts 20 ms into the hit, past the click, and lasts at most 1.5 s. It is
    // worked out in double so absurd rates or onsets cannot overflow; an onset before the
    // buffer is taken as its first sample.
    const auto spanStart = juce::jmax (0, onsetSample) + std::trunc (0.02 * sampleRate);
    const auto spanStop = juce::jmin (spanStart + std::trunc (1.5 * sampleRate), (double) numSamples);
    if (spanStop - spanStart < 4.0 * v.factor)
        return;

    const auto x = decimate (buffer, sampleRate, v, (int) spanStart, (int) spanStop);
    const auto length = (int) x.size();
    const auto n = v.frameLength;
    if (length < n || v.lagMax <= v.lagMin + 2)
        return;

    const auto numFrames = (length - n) / v.hop + 1;
    std::vector<double> rms ((size_t) numFrames);
    for (int k = 0; k < numFrames; ++k)
        rms[(size_t) k] = frameRms (x.data() + (size_t) k * (size_t) v.hop, n);

    const auto loudest = *std::max_element (rms.begin(), rms.end());
    if (loudest < 1e-7)
        return;

    // The tail of a kick carries no useful pitch; analysis ends at the first frame below 1 %
    // of the loudest, and the frames after it stay invalid.
    std::vector<FrameEstimate> frames ((size_t) numFrames);
    for (int k = 0; k < numFrames && rms[(size_t) k] >= 0.01 * loudest; ++k)
        frames[(size_t) k] = analyseFrame (x.data() + (size_t) k * (size_t) v.hop, v);

    const auto estimate = pitchdetail::pitchFromFrames (frames);
    result.pitchHz = estimate.hz;
    result.pitchConfidence = estimate.confidence;
}
