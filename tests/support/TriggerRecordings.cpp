/*
 * Builds a mono drum recording whose kick positions and levels are known, and scores a detector's
 * hits against that truth. One seeded generator feeds levels, gaps, bleed and noise in turn, so
 * the same knobs repeat the same recording, while switching off the snare or hats changes the
 * random draws that follow. Scoring pairs kicks with hits first, then derives the rates, timing
 * errors and rank correlation from the pairs.
 */
#include "TriggerRecordings.h"

#include "TestAudio.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace
{
// At a peak of one, faded out over its last 30 ms as a drum in a room dies away: a one-shot cut
// off short would be a click of its own in the recording.
juce::AudioBuffer<float> peakOne (juce::AudioBuffer<float> b)
{
    const auto peak = b.getMagnitude (0, 0, b.getNumSamples());
    // Silence is left as it is, avoiding a division by zero.
    if (peak > 0.0f)
        b.applyGain (1.0f / peak);
    const auto fade = std::min (b.getNumSamples(), (int) (0.03 * 44100.0));
    b.applyGainRamp (b.getNumSamples() - fade, fade, 1.0f, 0.0f);
    return b;
}

void addAt (juce::AudioBuffer<float>& into, const juce::AudioBuffer<float>& one, int at, float gain)
{
    // A sound running past the end is cut there; one that would start before sample 0 is dropped
    // whole.
    const auto n = std::min (one.getNumSamples(), into.getNumSamples() - at);
    if (at >= 0 && n > 0)
        into.addFrom (0, at, one, 0, 0, n, gain);
}

std::vector<double> ranks (const std::vector<double>& v)
{
    std::vector<size_t> order (v.size());
    std::iota (order.begin(), order.end(), 0);
    std::sort (order.begin(), order.end(), [&] (size_t a, size_t b) { return v[a] < v[b]; });
    std::vector<double> r (v.size());
    for (size_t i = 0; i < order.size();)
    {
        // Equal values share the mean of the places they fill, counted from 0: {3, 1, 3} ranks as
        // {1.5, 0, 1.5}.
        auto j = i;
        while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]])
            ++j;
        for (auto k = i; k <= j; ++k)
            r[order[k]] = 0.5 * (double) (i + j);
        i = j + 1;
    }
    return r;
}

double pearson (const std::vector<double>& a, const std::vector<double>& b)
{
    const auto n = (double) a.size();
    if (a.size() < 2)
        return 0.0;
    const auto ma = std::accumulate (a.begin(), a.end(), 0.0) / n;
    const auto mb = std::accumulate (b.begin(), b.end(), 0.0) / n;
    double sab = 0.0, saa = 0.0, sbb = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    // A series without variation, such as kicks all at one level, gives 0 instead of a division by
    // zero.
    return saa > 0.0 && sbb > 0.0 ? sab / std::sqrt (saa * sbb) : 0.0;
}
} // namespace

namespace triggerrecordings
{
Recording build (const Knob& k)
{
    std::mt19937 rng (k.seed);
    std::uniform_real_distribution<double> u (0.0, 1.0);
    const auto kick = peakOne (testaudio::fullKick (k.kickHz, 1.0f));
    const auto snare = peakOne (testaudio::snare (1.0f));
    const auto hat = peakOne (testaudio::closedHat (1.0f));
    const auto rate = k.rate;

    // Kicks 180 to 420 ms apart, like a drummer's pattern of fours and eighths, never in time.
    std::vector<Truth> kicks;
    auto at = (int) (0.25 * rate);
    for (int i = 0; i < k.hits; ++i)
    {
        const auto db = -k.spreadDb * (float) u (rng);
        // The kick peaks at one, so this gain is also its true peak: 6 dB down gives about 0.5.
        // Tails may overlap the next kick, and the level ignores that.
        kicks.push_back ({ at, std::pow (10.0f, db / 20.0f) });
        at += (int) ((0.18 + 0.24 * u (rng)) * rate);
    }

    Recording r;
    // `at` already lies one gap past the last kick, so its 450 ms body fits whole.
    r.audio.setSize (1, at + (int) (0.5 * rate));
    r.audio.clear();
    for (const auto& t : kicks)
        addAt (r.audio, kick, t.sample, t.level);

    const auto bleed = std::pow (10.0f, k.bleedDb / 20.0f);
    // Snares fall midway within pairs of kicks (0 and 1, 2 and 3), leaving the gap between pairs
    // free.
    if (k.snare)
        for (size_t i = 0; i + 1 < kicks.size(); i += 2)
            addAt (r.audio, snare, (kicks[i].sample + kicks[i + 1].sample) / 2, bleed * (0.6f + 0.4f * (float) u (rng)));
    // Hats keep their own 125 ms grid, each up to 4 ms late, so they can land on kicks as well as
    // between them.
    if (k.hats)
        for (auto t = (int) (0.25 * rate); t < r.audio.getNumSamples(); t += (int) (0.125 * rate))
            addAt (r.audio, hat, t + (int) (0.004 * rate * u (rng)), bleed * (0.5f + 0.5f * (float) u (rng)));

    // Scaling by the kick's own level keeps the hat a fixed number of dB below or above it. At
    // 44.1 kHz, 4.5 ms puts it 198 samples earlier.
    if (k.hatBeforeDb > -120.0f)
        for (const auto& t : kicks)
            addAt (r.audio, hat, t.sample - (int) std::lround (k.hatBeforeMs * 0.001 * rate),
                   t.level * std::pow (10.0f, k.hatBeforeDb / 20.0f));

    if (k.noiseDb > -120.0f)
    {
        // The noise level sets the standard deviation, so single samples go beyond it.
        std::normal_distribution<float> g (0.0f, std::pow (10.0f, k.noiseDb / 20.0f));
        auto* x = r.audio.getWritePointer (0);
        for (int i = 0; i < r.audio.getNumSamples(); ++i)
            x[i] += g (rng);
    }

    // Kept below full scale, so the real codecs do not clip it.
    const auto peak = r.audio.getMagnitude (0, 0, r.audio.getNumSamples());
    if (peak > 0.9f)
    {
        // The true levels shrink by the same factor as the audio and stay valid.
        r.audio.applyGain (0.9f / peak);
        for (auto& t : kicks)
            t.level *= 0.9f / peak;
    }
    r.kicks = kicks;
    return r;
}

Score score (const Recording& r, const std::vector<TriggerHit>& hits, double sampleRate)
{
    Score s;
    const auto tolerance = (std::int64_t) (0.010 * sampleRate);
    std::vector<bool> used (hits.size(), false);
    std::vector<double> errors, levels, velocities;
    for (const auto& t : r.kicks)
    {
        // Kicks choose in order, each taking the nearest hit still unused. A hit serves one kick
        // only, so a double trigger counts as one found and one false.
        int best = -1;
        for (size_t h = 0; h < hits.size(); ++h)
            if (! used[h] && std::abs (hits[h].onset - t.sample) <= tolerance
                && (best < 0 || std::abs (hits[h].onset - t.sample) < std::abs (hits[(size_t) best].onset - t.sample)))
                best = (int) h;
        if (best < 0)
        {
            ++s.missed;
            continue;
        }
        used[(size_t) best] = true;
        ++s.found;
        errors.push_back (1000.0 * (double) std::abs (hits[(size_t) best].onset - t.sample) / sampleRate);
        levels.push_back (t.level);
        velocities.push_back (hits[(size_t) best].velocity);
    }
    s.falseHits = (int) std::count (used.begin(), used.end(), false);
    s.precision = hits.empty() ? 0.0 : (double) s.found / (double) hits.size();
    s.recall = r.kicks.empty() ? 0.0 : (double) s.found / (double) r.kicks.size();
    // With 40 kicks, 41 hits and 39 matches, precision is 0.951, recall 0.975 and f 0.963.
    s.f = s.precision + s.recall > 0.0 ? 2.0 * s.precision * s.recall / (s.precision + s.recall) : 0.0;
    if (! errors.empty())
    {
        std::sort (errors.begin(), errors.end());
        // For an even count this takes the upper of the two middle errors.
        s.medianMs = errors[errors.size() / 2];
        s.worstMs = errors.back();
    }
    // Only matched kicks enter the correlation; missed ones lower recall alone.
    s.rankCorrelation = pearson (ranks (levels), ranks (velocities));
    return s;
}
} // namespace triggerrecordings
