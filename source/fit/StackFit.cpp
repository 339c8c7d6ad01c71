/*
 * Judges how well a candidate kick would join the layers already in the stack. The stack is
 * rendered and measured once into a picture, and candidates are then scored against that picture
 * from their stored features, without rendering anything again. A score starts from how the low
 * ends sum, takes off or adds points for masking, attack, gap and key, and is scaled by how well
 * the candidate does the slot's job. The explanation reuses the same point functions and undoes
 * the same weight, so a change to the scoring formula has to be carried into it. Ranking sorts the
 * judgements by fit, gap or similarity.
 */
#include "fit/StackFit.h"

#include "analysis/OnsetDetection.h"
#include "engine/LayerRenderer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace stackfit
{
namespace
{
constexpr int renderLength = 22050; // half a second at the offline renderer's rate: a kick's hit
constexpr int phaseSteps = 6;       // +-3 ms of low-end bins, as FIX PHASE searches
// Turns a shift found in low-end bins into samples of the finer attack signal.
constexpr double attackPerLowBin = FitFeatures::attackRate / FitFeatures::lowEndRate;

// Peak over RMS, so a common gain cancels out: a single 1 among four samples has an RMS of 0.5 and
// gives about 6 dB. Silence gives 0.
double crestDb (const std::vector<float>& x)
{
    double peak = 0.0, sum = 0.0;
    for (const auto v : x)
    {
        peak = std::max (peak, (double) std::abs (v));
        sum += (double) v * (double) v;
    }
    const auto rms = std::sqrt (sum / (double) std::max<size_t> (1, x.size()));
    return rms > 1.0e-9 ? 20.0 * std::log10 (peak / rms) : 0.0;
}

// The energy of the stack's low end with the candidate's, signed and shifted by whole bins.
double sumEnergy (const std::vector<float>& stack, const std::vector<float>& candidate, float sign, int shift)
{
    double e = 0.0;
    // Only the stack's bins are counted. A positive shift places the candidate later, and where it
    // does not reach it counts as silence.
    for (int k = 0; k < (int) stack.size(); ++k)
    {
        const auto j = k - shift;
        const auto c = j >= 0 && j < (int) candidate.size() ? candidate[(size_t) j] : 0.0f;
        const auto v = (double) stack[(size_t) k] + (double) (sign * c);
        e += v * v;
    }
    return e;
}

// The energy the two would have if they neither helped nor cancelled each other. It walks the same
// bins as sumEnergy, so their ratio compares like with like; polarity drops out in the squares.
double separateEnergy (const std::vector<float>& stack, const std::vector<float>& candidate, int shift)
{
    double e = 0.0;
    for (int k = 0; k < (int) stack.size(); ++k)
    {
        const auto j = k - shift;
        const auto c = j >= 0 && j < (int) candidate.size() ? (double) candidate[(size_t) j] : 0.0;
        e += (double) stack[(size_t) k] * (double) stack[(size_t) k] + c * c;
    }
    return e;
}

double ratioDb (double together, double apart)
{
    // Two identical signals give 4 over 2, about +3 dB; full cancellation stops at -120 dB instead
    // of minus infinity, and two silent ones give 0.
    return apart > 1.0e-12 ? 10.0 * std::log10 (std::max (together, 1.0e-12 * apart) / apart) : 0.0;
}

double wrapSemitones (double semitones)
{
    // The nearest way round the octave, within 6 semitones either side: 7 becomes -5 and 13
    // becomes 1.
    return semitones - 12.0 * std::round (semitones / 12.0);
}

// The points each part of the score takes off how a candidate sums with the stack.
double lowEndPoints (const Score& s) { return std::min (40.0, 2.0 * std::max (0.0, -s.lowEndDb)); }
double maskingPoints (const Score& s) { return 30.0 * s.masking; }
// The one part that can also add points: 3 per dB of crest gained or lost, capped once the change
// passes about 3.3 dB.
double transientPoints (const Score& s) { return juce::jlimit (-10.0, 10.0, 3.0 * s.transientDb); }
// The wrapped pitch is at most 600 cents off, so this costs at most 20; without a known pitch on
// both sides it costs nothing.
double keyPoints (const Score& s) { return s.keyCents ? 20.0 * std::abs (*s.keyCents) / 600.0 : 0.0; }

// A candidate that does none of the slot's job keeps this much of its score.
constexpr double offJob = 0.3;
// A role fit of 0.5 keeps 0.65 of the score. The weight does not reach 0, which lets why() divide
// by it.
double jobWeight (const Score& s) { return offJob + (1.0 - offJob) * s.roleFit; }

// How evenly a kick covers sub, body and click: 1 for equal shares, 0 for one band alone.
double evenness (const FitFeatures& f)
{
    // One band alone is off by 2/3 + 1/3 + 1/3 = 4/3, and 0.75 brings that to exactly 1. Shares of
    // 0.5, 0.5 and 0 are off by 2/3 and give 0.5.
    const auto s = fitfeatures::shares (f.wholeDb);
    double off = 0.0;
    for (const auto v : s)
        off += std::abs (v - 1.0 / 3.0);
    return juce::jlimit (0.0, 1.0, 1.0 - off * 0.75);
}
} // namespace

StackPicture picture (const LayerRenderer& layers, int activeSlots, int targetSlot, std::optional<int> root, bool align, bool phase)
{
    StackPicture p;
    p.role = slotrole::of (targetSlot);
    p.root = root;
    p.align = align;
    p.phase = phase;
    const auto& bank = layers.slots();

    // The second buffer only wraps one rendered layer at a time, for the mix and the onset
    // detector.
    juce::AudioBuffer<float> sum (1, renderLength), one (1, renderLength);
    sum.clear();
    double loudnessSum = 0.0, loudestPitched = -1.0e9;
    int layersHeard = 0;
    for (int slot = 0; slot < activeSlots; ++slot)
    {
        // The target slot stays out of the sum, since the candidate would replace what it holds.
        if (slot == targetSlot || ! layers.slotAudible (slot, activeSlots))
            continue;
        const auto mono = layers.renderSlotMono (slot, renderLength, LayerRenderer::ownOffset, LayerRenderer::ownPolarity);
        one.copyFrom (0, 0, mono.data(), renderLength);
        sum.addFrom (0, 0, one, 0, 0, renderLength);
        const auto loudness = fitfeatures::loudness (mono.data(), renderLength, 44100.0, detectOnset (one));
        loudnessSum += loudness;
        ++layersHeard;
        const auto& a = bank.analysis (slot);
        // The loudest layer with a confident pitch sets the reference. Its analysed pitch is that
        // of the untuned sample, so the slot's tuning is multiplied in.
        if (a.pitchConfidence >= 0.4 && a.pitchHz > 0.0 && loudness > loudestPitched)
        {
            loudestPitched = loudness;
            p.referencePitchHz = a.pitchHz * layers.tuneMultiplier (slot);
        }
    }
    p.hasStack = layersHeard > 0;
    if (p.hasStack)
    {
        // The mix has no slot analysis of its own, so only its onset is filled in for the
        // measurement.
        SlotAnalysis onsetOnly;
        onsetOnly.onsetSample = detectOnset (sum);
        p.stack = fitfeatures::measure (sum, 44100.0, onsetOnly);
        p.stackOnsetMs = p.stack.onsetMs;
        // A plain mean of the layers' loudness: -10 and -14 give -12. It is the level a candidate
        // is brought to when the target slot has none of its own.
        p.levelLufs = loudnessSum / layersHeard;
    }
    p.slotOffsetMs = (double) layers.params().get (SlotKey::off, targetSlot);

    // A sample already in the slot becomes the reference for similarity, measured from the sample
    // itself. Its level is taken from the rendered slot instead and replaces the layers' mean,
    // unless the render is as good as silent.
    if (bank.holdsSample (targetSlot))
    {
        const auto& audio = bank.audio (targetSlot);
        p.current = fitfeatures::measure (audio.sample, audio.sampleRate, bank.analysis (targetSlot));
        const auto mono = layers.renderSlotMono (targetSlot, renderLength, LayerRenderer::ownOffset, LayerRenderer::ownPolarity);
        one.copyFrom (0, 0, mono.data(), renderLength);
        const auto heard = fitfeatures::loudness (mono.data(), renderLength, 44100.0, detectOnset (one));
        if (heard > -100.0)
            p.levelLufs = heard;
    }
    return p;
}

Gap gap (const StackPicture& p)
{
    if (! p.hasStack || ! p.stack.audible)
        return { std::nullopt, "the stack is empty: a full kick fills every gap" };

    const auto& whole = p.stack.wholeDb;
    const auto& early = p.stack.earlyDb;
    using B = FitFeatures::Band;
    // How far each band falls short of what a full kick has (positive: a gap).
    const auto loudestEarly = *std::max_element (early.begin(), early.end());
    // The entries stand in band order, because the index of the largest is cast to a band below.
    // With the body at -3 dB and the sub at -12 dB, the sub falls short by (-3 - 6) + 12 = 3 dB.
    const std::array<double, FitFeatures::bandCount> shortfall {
        (whole[B::body] - 6.0) - whole[B::sub],                                // sub under the body
        (std::max (whole[B::sub], early[B::click]) - 20.0) - whole[B::body],   // body under both ends
        (loudestEarly - 30.0) - early[B::click],                               // no click in the attack
    };
    const auto worst = (size_t) std::distance (shortfall.begin(), std::max_element (shortfall.begin(), shortfall.end()));
    if (shortfall[worst] <= 0.0)
        return { std::nullopt, "no gap: sub, body and click are all there" };
    static const char* lines[] = { "sub thin below 120 Hz", "little body between 120 Hz and 1 kHz", "no click above 2 kHz" };
    return { (FitFeatures::Band) worst, lines[worst] };
}

Score score (const StackPicture& p, const FitFeatures& c)
{
    Score s;
    if (! c.audible)
        return s;

    // The gap comes from the stack alone, so candidates judged against one picture compete for the
    // same band.
    const auto gap = stackfit::gap (p);
    if (gap.band)
    {
        // A click is looked for in the attack, where gap() found it missing; over the whole kick
        // the longer low end would swamp it.
        const auto& bands = *gap.band == FitFeatures::click ? c.earlyDb : c.wholeDb;
        s.gapFill = fitfeatures::shares (bands)[(size_t) *gap.band];
    }
    else if (! p.hasStack)
    {
        s.gapFill = evenness (c);
    }

    // A chosen root goes before the stack's own pitch. Both are MIDI notes: root 9 gives 69, the A
    // at 440 Hz, and root 0 gives 60, a C. The octave does not matter, as the difference is
    // wrapped: 55 Hz against root 9 is 36 semitones down, so 0 cents.
    const auto reference = p.root ? std::optional<double> (69.0 + (double) *p.root - 9.0)
                                  : (p.referencePitchHz > 0.0 ? std::optional<double> (69.0 + 12.0 * std::log2 (p.referencePitchHz / 440.0))
                                                              : std::nullopt);
    if (c.pitchHz > 0.0 && reference)
        s.keyCents = 100.0 * wrapSemitones (69.0 + 12.0 * std::log2 (c.pitchHz / 440.0) - *reference);

    // Has to be set before either total below, as jobWeight reads it.
    s.roleFit = slotrole::fit (p.role, c);
    if (! p.hasStack)
    {
        // Nothing to sum with: the job, and how full a kick it is.
        s.total = jobWeight (s) * (80.0 + 20.0 * s.gapFill);
        return s;
    }

    // The candidate as loud as the layer it would join, placed as the audition places it.
    const auto gain = (float) std::pow (10.0, juce::jlimit (-24.0, 24.0, p.levelLufs - c.loudness) / 20.0);
    // Copies, because the gain must not touch the candidate's stored features. A candidate at -18
    // for a level of -12 is raised by 6 dB, about twice the amplitude.
    std::vector<float> low (c.lowEnd), attack (c.attack);
    for (auto& v : low)
        v *= gain;
    for (auto& v : attack)
        v *= gain;
    // With align the onsets coincide and the shift is 0. Otherwise an onset at 5 ms, a slot offset
    // of 2 ms and a stack onset at 4 ms place it 3 ms late.
    const auto placeMs = p.align ? 0.0 : c.onsetMs + p.slotOffsetMs - p.stackOnsetMs;
    const auto base = (int) std::lround (placeMs * 0.001 * FitFeatures::lowEndRate);

    // The ratio as placed, before any phase search, kept beside the best one found below.
    const auto apart = separateEnergy (p.stack.lowEnd, low, base);
    s.rawLowEndDb = ratioDb (sumEnergy (p.stack.lowEnd, low, 1.0f, base), apart);
    // Lies below any energy, so the first try is taken. Later ones must be strictly better, so on
    // a tie the upright polarity and the earlier shift win.
    auto bestEnergy = -1.0;
    auto bestShift = base;
    for (const auto sign : { 1.0f, -1.0f })
        for (int d = p.phase ? -phaseSteps : 0; d <= (p.phase ? phaseSteps : 0); ++d)
        {
            // Without the phase search a single try is left, upright and unshifted, and lowEndDb
            // equals rawLowEndDb.
            if (! p.phase && sign < 0.0f)
                continue;
            const auto e = sumEnergy (p.stack.lowEnd, low, sign, base + d);
            if (e > bestEnergy)
            {
                bestEnergy = e;
                s.polarity = (int) sign;
                bestShift = base + d;
            }
        }
    // The separate energy is taken again at the chosen shift, since moving the candidate can push
    // some of its bins out of the counted range.
    s.lowEndDb = ratioDb (bestEnergy, separateEnergy (p.stack.lowEnd, low, bestShift));
    // Relative to the placement above, not to the stack's onset: it is what the phase search adds.
    s.offsetMs = 1000.0 * (bestShift - base) / FitFeatures::lowEndRate;

    // The first 10 ms of the stack with the candidate as PHASE left it.
    auto together = p.stack.attack;
    const auto attackShift = (int) std::lround (bestShift * attackPerLowBin);
    for (int k = 0; k < (int) together.size(); ++k)
    {
        const auto j = k - attackShift;
        if (j >= 0 && j < (int) attack.size())
            together[(size_t) k] += (float) s.polarity * attack[(size_t) j];
    }
    // Positive when the candidate sharpens the attack, negative when it blunts it.
    s.transientDb = crestDb (together) - crestDb (p.stack.attack);

    // Masking: the candidate's energy weighted by how full the stack is in each band, outside
    // the bands the slot's job puts it in (a BASE's sub under the CORE's is layering).
    const auto loudestBand = *std::max_element (p.stack.wholeDb.begin(), p.stack.wholeDb.end());
    // A band 10 dB under the stack's loudest counts a tenth: half the candidate's energy there
    // adds 0.05 to the masking and costs 1.5 points.
    const auto share = fitfeatures::shares (c.wholeDb);
    for (size_t b = 0; b < share.size(); ++b)
        if (! slotrole::fills (p.role, (FitFeatures::Band) b))
            s.masking += share[b] * std::pow (10.0, (p.stack.wholeDb[b] - loudestBand) / 10.0);

    // 80 for a candidate that changes nothing; the transient and the gap add the last 20, so
    // the best fits spread out below 100 instead of meeting there. Then the job: a hat that
    // sits quietly in the stack is still no low end.
    const auto summed = 80.0 - lowEndPoints (s) - maskingPoints (s) + transientPoints (s) + (gap.band ? 10.0 * s.gapFill : 0.0)
                        - keyPoints (s);
    // The limits apply before the weight, so the job scales a value between 0 and 100: 72.5 with a
    // weight of 0.65 gives about 47. Dividing by the weight returns that limited value, which
    // why() relies on.
    s.total = juce::jlimit (0.0, 100.0, summed) * jobWeight (s);
    return s;
}

juce::String why (const StackPicture& p, const FitFeatures& c, const Score& s)
{
    if (! c.audible)
        return "silent";
    if (s.total >= 70.0)
        return {};
    // Each part as the points it costs; the job's share is what the weight takes off the rest.
    // Over an empty stack the job is all there is to say.
    const auto summed = s.total / jobWeight (s);
    // The job has to stay first, since the loop below knows it by its address and lets only that
    // part speak over an empty stack. A total of 47 at weight 0.65 means the job took about 25
    // points.
    const std::pair<double, juce::String> parts[] {
        { summed - s.total, slotrole::lack (p.role, c) },
        { lowEndPoints (s), "thins the stack's low end by " + juce::String (-s.lowEndDb, 1) + " dB" },
        { maskingPoints (s), juce::String (juce::roundToInt (100.0 * s.masking)) + " % of it where the stack is already full" },
        { -transientPoints (s), "blunts the stack's attack by " + juce::String (-s.transientDb, 1) + " dB" },
        { keyPoints (s), juce::String (juce::roundToInt (std::abs (s.keyCents.value_or (0.0))))
                             + (p.root ? " c off the key" : " c off the stack's pitch") },
    };
    // Parts under 5 points are not worth naming, nor is a job without a lack to report. If none is
    // left the answer is empty, even for a low score.
    const std::pair<double, juce::String>* worst = nullptr;
    for (const auto& part : parts)
        if ((p.hasStack || &part == parts) && part.first >= 5.0 && part.second.isNotEmpty() && (worst == nullptr || part.first > worst->first))
            worst = &part;
    return worst != nullptr ? worst->second : juce::String();
}

double distance (const FitFeatures& a, const FitFeatures& b)
{
    // A silent and an audible kick have nothing to compare, so a fixed large distance keeps them
    // far apart.
    if (a.audible != b.audible)
        return 10.0;
    // An octave counts as 1 and is not wrapped, unlike the key: 50 Hz against 100 Hz is a real
    // difference here. If only one of them has a pitch it counts 0.5.
    const auto pitch = a.pitchHz > 0.0 && b.pitchHz > 0.0 ? std::abs (12.0 * std::log2 (a.pitchHz / b.pitchHz)) / 12.0
                                                          : (a.pitchHz > 0.0) != (b.pitchHz > 0.0) ? 0.5 : 0.0;
    // The added 10 ms keeps very short decays from dominating: 190 ms against 90 ms is 200 over
    // 100, one octave, and adds 0.5 to the sum.
    const auto decay = std::abs (std::log2 ((a.decayMs + 10.0) / (b.decayMs + 10.0)));
    double balance = 0.0;
    const auto wa = fitfeatures::shares (a.wholeDb), wb = fitfeatures::shares (b.wholeDb);
    const auto ea = fitfeatures::shares (a.earlyDb), eb = fitfeatures::shares (b.earlyDb);
    for (size_t i = 0; i < wa.size(); ++i)
        balance += std::abs (wa[i] - wb[i]) + std::abs (ea[i] - eb[i]);
    return pitch + 0.5 * decay + balance + std::abs (a.pitchDriftCents - b.pitchDriftCents) / 1200.0;
}

Judged judge (const StackPicture& p, const FitFeatures& c)
{
    // The distance stays unset when the target slot holds no sample, which order() reads as
    // nothing to be similar to.
    Judged j { score (p, c), std::nullopt };
    if (p.current)
        j.distance = distance (*p.current, c);
    return j;
}

std::vector<int> order (const std::vector<const Judged*>& judged, Order by)
{
    // Without a single distance, similarity would leave the list as it came, so it falls back to
    // the best fit.
    if (by == Order::similar
        && std::none_of (judged.begin(), judged.end(), [] (const Judged* j) { return j != nullptr && j->distance; }))
        by = Order::fitsBest;
    const auto value = [by] (const Judged& j)
    {
        // Larger is better for the sort, so a distance is negated; a missing one becomes -1e9 and
        // sinks below the real ones.
        return by == Order::similar ? -j.distance.value_or (1.0e9) : by == Order::fillsGap ? j.score.gapFill : j.score.total;
    };
    std::vector<int> known, unknown;
    for (int i = 0; i < (int) judged.size(); ++i)
        (judged[(size_t) i] != nullptr ? known : unknown).push_back (i);
    // A stable sort: candidates that tie keep their given order. For the gap order a tie is first
    // settled by the total score.
    std::stable_sort (known.begin(), known.end(), [&] (int x, int y)
    {
        const auto& a = *judged[(size_t) x];
        const auto& b = *judged[(size_t) y];
        if (value (a) != value (b))
            return value (a) > value (b);
        return by == Order::fillsGap && a.score.total > b.score.total;
    });
    // Candidates without a judgement follow the judged ones in their given order, so the result
    // holds each index once.
    known.insert (known.end(), unknown.begin(), unknown.end());
    return known;
}

std::vector<Ranked> rank (const StackPicture& p, const std::vector<const FitFeatures*>& candidates, Order by)
{
    // Sized in full before the loop, because the pointers below refer into it and growing it would
    // leave them dangling.
    std::vector<std::optional<Judged>> judged (candidates.size());
    std::vector<const Judged*> pointers (candidates.size(), nullptr);
    for (size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i] != nullptr)
            pointers[i] = &judged[i].emplace (judge (p, *candidates[i]));
    std::vector<Ranked> ranked;
    // A candidate without features still gets an entry, with an empty judgement, so the index
    // leads back to the caller's list.
    for (const auto i : order (pointers, by))
        ranked.push_back ({ i, judged[(size_t) i].value_or (Judged {}) });
    return ranked;
}

double levelMatchDb (const StackPicture& p, const FitFeatures& c)
{
    if (! c.audible)
        return 0.0;
    // The sample now in the slot sets the level if it is audible, otherwise the picture's level
    // does. A candidate at -40 for a reference of -10 would need 30 dB and gets 24.
    const auto reference = p.current && p.current->audible ? p.current->loudness : p.levelLufs;
    return juce::jlimit (-24.0, 24.0, reference - c.loudness);
}
} // namespace stackfit
