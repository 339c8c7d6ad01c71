#include "engine/LayerRenderer.h"

#include "engine/HitVelocity.h"
#include "engine/LayerStep.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double lnOneThousandth = -6.907755278982137;
} // namespace

LayerRenderer::LayerRenderer (const SlotBank& slotBank, const LiveParams& liveParams) : bank (slotBank), live (liveParams) {}

double LayerRenderer::tuneMultiplier (int slot) const
{
    return ::tuneMultiplier (live, slot);
}

float LayerRenderer::punchGain (double seconds) const { return layer::punchCurve (live.punch(), seconds); }

LayerGeom LayerRenderer::computeLayerGeom (int slot) const
{
    return computeLayerGeom (slot, bank.audio (slot));
}

LayerGeom LayerRenderer::computeLayerGeom (int slot, const SlotAudio& voice) const
{
    const auto n = voice.sample.getNumSamples();
    LayerGeom g;
    if (n < 4)
        return g;

    const auto s = std::clamp ((int) ((float) n * (0.01f * live.get (SlotKey::strt, slot))), 0, n - 2);
    const auto endPoint = std::ceil ((double) n * ((double) live.get (SlotKey::end, slot) * 0.01));
    // The region always keeps at least two samples.
    const auto e = (double) (s + 2) > endPoint ? s + 2 : (int) std::min (endPoint, (double) n);
    const bool reversed = live.get (SlotKey::rev, slot) > 0.5f;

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
    if (g.span <= 0)
        return g;

    // Short fades hide clicks at trim points; an untrimmed edge needs none.
    const auto f = voice.sampleRate * 0.0015;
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

void LayerRenderer::fillLayerShaping (LayerParams& lp, int slot, double rate) const
{
    const auto gainDb = live.get (SlotKey::gain, slot);
    lp.gain = std::abs (gainDb) <= 0.05f ? 1.0f : (float) std::pow (10.0, (double) gainDb * 0.05);

    const auto atk = (double) live.get (SlotKey::atk, slot);
    lp.attackOn = atk > 0.05;
    lp.attackSamples = atk * 0.001 * rate;
    lp.attackInv = lp.attackSamples > 0 ? 1.0 / lp.attackSamples : 0.0;

    const auto dec = (double) live.get (SlotKey::dec, slot);
    lp.decayOn = dec < 1900.0;
    if (lp.decayOn)
        lp.decayCoef = std::exp (lnOneThousandth / std::max (dec * 0.001 * rate, 1.0));

    const auto pdrp = (double) live.get (SlotKey::pdrp, slot);
    lp.dropOn = pdrp > 0.05;
    if (lp.dropOn)
    {
        lp.dropRatio = std::pow (2.0, pdrp / 12.0);
        lp.dropInv = 1.0 / std::max ((double) live.get (SlotKey::pdrt, slot) * 0.001 * rate, 1.0);
    }
}

bool LayerRenderer::layerStep (const LayerParams& lp, LayerRunner& runner, double t, double& readIndex,
                                  float& edgeGain, float& envelope, double& step) const
{
    return layer::advance (lp, runner, t, live.punch(), readIndex, edgeGain, envelope, step);
}

double LayerRenderer::layerEndSeconds (int slot, const LayerGeom& g, double preRoll) const
{
    if (! g.valid)
        return 0.0;
    const auto r = bank.audio (slot).sampleRate * tuneMultiplier (slot);
    if (r <= 0)
        return 0.0;

    const auto remaining = std::max (g.length - preRoll, 0.0);
    auto end = remaining / r;

    const auto pdrp = (double) live.get (SlotKey::pdrp, slot);
    if (pdrp > 0.05)
    {
        // Reading runs fast during the drop, so the drop consumes more source than its time.
        const auto R = std::pow (2.0, pdrp / 12.0);
        const auto D = std::max ((double) live.get (SlotKey::pdrt, slot) * 0.001, 0.000001);
        const auto A = (R - 1.0) * D / 3.0;
        auto readBy = [&] (double tau) { return r * (tau + A * (1.0 - std::pow (1.0 - tau / D, 3.0))); };

        if (remaining >= readBy (D))
            end = D + (remaining - readBy (D)) / r;
        else
        {
            double lo = 0.0, hi = D;
            for (int i = 0; i < 40; ++i)
            {
                const auto mid = (lo + hi) / 2;
                (readBy (mid) < remaining ? lo : hi) = mid;
            }
            end = (lo + hi) / 2;
        }
    }

    const auto dec = (double) live.get (SlotKey::dec, slot);
    if (dec < 1900.0)
        end = std::min (end, (double) live.get (SlotKey::atk, slot) * 0.001 + dec * 0.001);

    return std::max (end, 0.0);
}

double LayerRenderer::preRollFor (int slot, float offsetMs) const
{
    return offsetMs < 0 ? (double) -offsetMs * 0.001 * bank.audio (slot).sampleRate * tuneMultiplier (slot) : 0.0;
}

double LayerRenderer::slotSoundingSeconds (int slot) const
{
    if (bank.audio (slot).sample.getNumSamples() < 4)
        return 0.0;
    const auto g = computeLayerGeom (slot);
    const auto off = live.get (SlotKey::off, slot);
    const auto preRoll = preRollFor (slot, off);
    if (! g.valid || preRoll >= g.span)
        return 0.0;
    return layerEndSeconds (slot, g, preRoll) + std::max ((double) off, 0.0) * 0.001;
}

// A layer counts for the length when it can be heard; the bottom of the gain range (-24 dB) does not.
bool LayerRenderer::countsForLength (int slot) const
{
    return bank.audio (slot).sample.getNumSamples() > 0 && live.get (SlotKey::mix, slot) > 0.05f
           && live.get (SlotKey::mute, slot) < 0.5f && live.get (SlotKey::gain, slot) > -23.9f;
}

double LayerRenderer::longestLayerSamples (double rate) const
{
    double longest = 0.0;
    const auto active = bank.activeCount();
    for (int slot = 1; slot < active; ++slot)
        if (countsForLength (slot))
            longest = std::max (longest, slotSoundingSeconds (slot) * rate);
    return longest;
}

double LayerRenderer::computeCutoffSamples (double rate) const
{
    if (countsForLength (0))
        return slotSoundingSeconds (0) * rate;
    return longestLayerSamples (rate);
}

bool LayerRenderer::slotAudible (int slot, int activeSlots) const
{
    return slot >= 0 && slot < numSlots && slot < activeSlots && bank.holdsSample (slot)
           && live.get (SlotKey::mix, slot) > 0.05f && live.get (SlotKey::mute, slot) < 0.5f
           && hitvelocity::reach (live, slot) != hitvelocity::Reach::none;
}

double LayerRenderer::cookLengthSamples (double rate) const
{
    const auto ruled = computeCutoffSamples (rate);
    // A Base that counts but cannot sound (offset past its end, too short, empty region)
    // rules a length of 0. Live hits then simply go uncut; a cook would have no length at
    // all, though other layers are heard, so it asks them as if the Base did not count.
    if (ruled > 0 || ! countsForLength (0))
        return ruled;
    return longestLayerSamples (rate);
}

// When a slot's detected hit starts, in milliseconds of playback: the onset read at the
// slot's tuned speed, moved by its time offset.
double LayerRenderer::onsetTimeMs (int slot) const
{
    const auto rate = bank.audio (slot).sampleRate * tuneMultiplier (slot);
    return bank.analysis (slot).onsetSample / rate * 1000.0 + (double) live.get (SlotKey::off, slot);
}
