/*
 * Turns slot settings into the numbers a layer is played with, and predicts how long it sounds.
 * Geometry picks the trimmed region, direction and edge fades in source samples, while shaping
 * converts gain, attack, decay and pitch drop to the output rate. The length estimate combines
 * that geometry with tuning, drop, decay and offset, and the cutoff is built on it.
 */
#include "processor/PluginProcessor.h"
#include "processor/LayerStep.h"

#include <algorithm>
#include <cmath>

namespace
{
// Natural log of 0.001: spread over the decay's samples, it gives a per-sample factor that ends at
// -60 dB.
constexpr double lnOneThousandth = -6.907755278982137;
} // namespace

double OrrinthProcessor::tuneMultiplier (int slot) const
{
    return std::pow (2.0, (double) param (SlotKey::tune, slot) / 12.0);
}

float OrrinthProcessor::punchGain (double seconds) const { return layer::punchCurve (punchValue(), seconds); }

LayerGeom OrrinthProcessor::computeLayerGeom (int slot) const
{
    const auto& voice = voices[(size_t) slot];
    const auto n = voice.sample.getNumSamples();
    LayerGeom g;
    if (n < 4)
        return g;

    // The upper clamp leaves room for two samples. With n = 1000, strt 25 and end 50 the region is
    // 250 up to, not including, 500.
    const auto s = std::clamp ((int) ((float) n * (0.01f * param (SlotKey::strt, slot))), 0, n - 2);
    const auto endPoint = std::ceil ((double) n * ((double) param (SlotKey::end, slot) * 0.01));
    // The region always keeps at least two samples.
    const auto e = (double) (s + 2) > endPoint ? s + 2 : (int) std::min (endPoint, (double) n);
    const bool reversed = param (SlotKey::rev, slot) > 0.5f;

    g.length = e - s;
    if (! reversed)
    {
        g.startIndex = s;
        g.direction = 1;
        g.span = g.length - 1;
    }
    else
    {
        // Never start on the last sample: the interpolator reads one sample ahead.
        g.startIndex = std::min (e - 1, n - 2);
        g.direction = -1;
        g.span = g.startIndex - s;
    }
    // Reversed with only the last two samples left, start and end coincide; valid stays unset and
    // callers treat the layer as silent.
    if (g.span <= 0)
        return g;

    // Short fades hide clicks at trim points; an untrimmed edge needs none.
    const auto f = voice.sampleRate * 0.0015;
    // Fades last 1.5 ms (72 samples at 48 kHz) but never longer than what was trimmed. Reversed
    // playback swaps the edges.
    const auto trimmedAtStart = (double) s;
    const auto trimmedAtEnd = (double) (n - e);
    g.fadeIn = std::min (reversed ? trimmedAtEnd : trimmedAtStart, f);
    g.fadeOut = std::min (reversed ? trimmedAtStart : trimmedAtEnd, f);
    g.fadeInInv = g.fadeIn > 0 ? 1.0 / g.fadeIn : 0.0;
    g.fadeOutInv = g.fadeOut > 0 ? 1.0 / g.fadeOut : 0.0;
    g.hasFades = g.fadeIn > 0 || g.fadeOut > 0;
    g.valid = true;
    return g;
}

void OrrinthProcessor::fillLayerShaping (LayerParams& lp, int slot, double rate) const
{
    const auto gainDb = param (SlotKey::gain, slot);
    lp.gain = std::abs (gainDb) <= 0.05f ? 1.0f : (float) std::pow (10.0, (double) gainDb * 0.05);

    const auto atk = (double) param (SlotKey::atk, slot);
    lp.attackOn = atk > 0.05;
    lp.attackSamples = atk * 0.001 * rate;
    lp.attackInv = lp.attackSamples > 0 ? 1.0 / lp.attackSamples : 0.0;

    const auto dec = (double) param (SlotKey::dec, slot);
    // At 1900 and above the decay is off; layerEndSeconds uses the same threshold, so change both
    // together.
    lp.decayOn = dec < 1900.0;
    if (lp.decayOn)
        lp.decayCoef = std::exp (lnOneThousandth / std::max (dec * 0.001 * rate, 1.0));

    const auto pdrp = (double) param (SlotKey::pdrp, slot);
    lp.dropOn = pdrp > 0.05;
    if (lp.dropOn)
    {
        lp.dropRatio = std::pow (2.0, pdrp / 12.0);
        lp.dropInv = 1.0 / std::max ((double) param (SlotKey::pdrt, slot) * 0.001 * rate, 1.0);
    }
}

bool OrrinthProcessor::layerStep (const LayerParams& lp, LayerRunner& runner, double t, double& readIndex,
                                  float& edgeGain, float& envelope, double& step) const
{
    return layer::advance (lp, runner, t, punchValue(), readIndex, edgeGain, envelope, step);
}

// Seconds until the source runs out or the decay ends, whichever is first. preRoll is in source
// samples already skipped.
double OrrinthProcessor::layerEndSeconds (int slot, const LayerGeom& g, double preRoll) const
{
    if (! g.valid)
        return 0.0;
    const auto r = voices[(size_t) slot].sampleRate * tuneMultiplier (slot);
    if (r <= 0)
        return 0.0;

    const auto remaining = std::max (g.length - preRoll, 0.0);
    auto end = remaining / r;

    const auto pdrp = (double) param (SlotKey::pdrp, slot);
    if (pdrp > 0.05)
    {
        // Reading runs fast during the drop, so the drop consumes more source than its time.
        const auto R = std::pow (2.0, pdrp / 12.0);
        const auto D = std::max ((double) param (SlotKey::pdrt, slot) * 0.001, 0.000001);
        // Speed falls from R to 1 with the square of the time left, and readBy is its integral.
        // With R = 2 and D = 0.03, A is 0.01: the drop consumes 0.04 s worth of source.
        const auto A = (R - 1.0) * D / 3.0;
        auto readBy = [&] (double tau) { return r * (tau + A * (1.0 - std::pow (1.0 - tau / D, 3.0))); };

        if (remaining >= readBy (D))
            end = D + (remaining - readBy (D)) / r;
        else
        {
            // The source ends inside the drop. readBy rises steadily, so halving the interval
            // closes in on the moment it equals remaining.
            double lo = 0.0, hi = D;
            for (int i = 0; i < 40; ++i)
            {
                const auto mid = (lo + hi) / 2;
                (readBy (mid) < remaining ? lo : hi) = mid;
            }
            end = (lo + hi) / 2;
        }
    }

    const auto dec = (double) param (SlotKey::dec, slot);
    if (dec < 1900.0)
        end = std::min (end, (double) param (SlotKey::atk, slot) * 0.001 + dec * 0.001);

    return std::max (end, 0.0);
}

double OrrinthProcessor::preRollFor (int slot, float offsetMs) const
{
    // A negative offset starts inside the sample: -10 ms at 48 kHz skips 480 source samples, or
    // 960 when tuned up an octave.
    return offsetMs < 0 ? (double) -offsetMs * 0.001 * voices[(size_t) slot].sampleRate * tuneMultiplier (slot) : 0.0;
}

double OrrinthProcessor::slotSoundingSeconds (int slot) const
{
    if (voices[(size_t) slot].sample.getNumSamples() < 4)
        return 0.0;
    const auto g = computeLayerGeom (slot);
    const auto off = param (SlotKey::off, slot);
    const auto preRoll = preRollFor (slot, off);
    if (! g.valid || preRoll >= g.span)
        return 0.0;
    // A positive offset delays the layer, so it adds to the end time.
    return layerEndSeconds (slot, g, preRoll) + std::max ((double) off, 0.0) * 0.001;
}

// A layer counts for the length when it can be heard; the bottom of the gain range (-24 dB) does not.
bool OrrinthProcessor::countsForLength (int slot) const
{
    return voices[(size_t) slot].sample.getNumSamples() > 0 && param (SlotKey::mix, slot) > 0.05f
           && param (SlotKey::mute, slot) < 0.5f && param (SlotKey::gain, slot) > -23.9f;
}

double OrrinthProcessor::longestLayerSamples (double rate) const
{
    double longest = 0.0;
    const auto active = activeSlots.load (std::memory_order_relaxed);
    for (int slot = 1; slot < active; ++slot)
        if (countsForLength (slot))
            longest = std::max (longest, slotSoundingSeconds (slot) * rate);
    return longest;
}

double OrrinthProcessor::computeCutoffSamples (double rate) const
{
    // Slot 0 alone sets the cutoff when it counts, even if another layer is longer; otherwise the
    // longest of the others does.
    if (countsForLength (0))
        return slotSoundingSeconds (0) * rate;
    return longestLayerSamples (rate);
}

bool OrrinthProcessor::slotAudible (int slot) const
{
    // The range checks come first because they guard the slotNames index.
    return slot >= 0 && slot < numSlots && slot < getActiveSlots() && slotNames[(size_t) slot].isNotEmpty()
           && param (SlotKey::mix, slot) > 0.05f && param (SlotKey::mute, slot) < 0.5f;
}
