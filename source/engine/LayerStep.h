#pragma once

#include "engine/LayerTypes.h"

#include <algorithm>
#include <cmath>

// The per-sample advance of a layer, inline so that the renderers' sample loops compile it in
// place instead of calling out for every output sample. LayerRenderer::layerStep and
// punchGain are thin wrappers around these.
namespace layer
{
// Smoothstep, evaluated in float like the rest of the per-sample gain path.
inline float smooth (float u) noexcept { return u * u * (3.0f - 2.0f * u); }

// The Base starts at a floor and swells to full level within 30-120 ms, so the click of the
// other layers leads and the low end blooms just after. p is the global punch, 0..1.
inline float punchCurve (float p, double seconds) noexcept
{
    if (p < 0.01f)
        return 1.0f;
    const auto floor = 1.0f - 0.85f * p;
    const auto T = 0.03 + 0.09 * (double) p;
    const auto u = (float) std::clamp (seconds / T, 0.0, 1.0);
    return floor + (1.0f - floor) * smooth (u);
}

// One output sample of a layer at output-sample time t since the trigger; punch is the global
// punch value. Returns false once the layer has ended (the outputs are then not to be used).
inline bool advance (const LayerParams& lp, LayerRunner& runner, double t, float punch, double& readIndex,
                     float& edgeGain, float& envelope, double& step) noexcept
{
    const auto& g = lp.geom;
    if (runner.pos >= g.span)
        return false;

    envelope = 1.0f;
    if (lp.punchOn && punch >= 0.01f)
        envelope = punchCurve (punch, t / lp.outputRate);

    if (lp.cutOn)
    {
        if (t >= lp.cutoff)
            return false;
        if (t > lp.fadeStart)
        {
            const auto x = (t - lp.fadeStart) / (lp.cutoff - lp.fadeStart);
            envelope *= (float) ((std::cos (3.141592653589793 * x) + 1.0) / 2.0);
        }
    }

    readIndex = g.startIndex + g.direction * runner.pos;

    edgeGain = lp.gain;
    if (g.hasFades)
    {
        if (runner.pos < g.fadeIn)
            edgeGain *= smooth ((float) (runner.pos * g.fadeInInv));
        if (g.span - runner.pos < g.fadeOut)
            edgeGain *= smooth ((float) ((g.span - runner.pos) * g.fadeOutInv));
    }

    const auto te = t + lp.envelopeOffset;
    if (lp.attackOn)
        envelope *= smooth ((float) std::clamp (te * lp.attackInv, 0.0, 1.0));

    if (lp.decayOn)
    {
        if (te >= lp.attackSamples)
            runner.decayGain *= lp.decayCoef;
        if (runner.decayGain <= 0.001)
            return false;
        envelope *= (float) runner.decayGain;
    }

    step = lp.baseStep;
    if (lp.dropOn)
    {
        const auto progress = te * lp.dropInv;
        const auto w = progress < 0 ? 1.0 : 1.0 - std::min (progress, 1.0);
        step = lp.baseStep * (1.0 + (lp.dropRatio - 1.0) * w * w);
    }

    runner.pos += step;
    return true;
}

// Up to count samples from output-sample time t on (sample k at t + k), into the arrays, exactly
// as advance gives them one by one; returns how many it gave, fewer where the layer ended. A run
// in which only the read position moves (no punch, decay or drop; the attack over; neither the
// cut's fade nor an edge fade nor the end within reach) is given in one straight pass: its
// edge gain is the layer's gain, its envelope one, its step the base step, the same values to
// the bit without asking for any of them at every sample.
inline int advanceRun (const LayerParams& lp, LayerRunner& runner, double t, int count, float punch, double* readIndex,
                       float* edgeGain, float* envelope, double* step) noexcept
{
    const auto& g = lp.geom;
    const auto last = t + (count - 1);
    // One step more than the run takes, so rounding in the positions cannot reach the end.
    const auto reach = runner.pos + (count + 1) * lp.baseStep;
    const bool still = count > 0 && lp.baseStep > 0.0 && ! (lp.punchOn && punch >= 0.01f) && ! lp.decayOn && ! lp.dropOn
                       && (! lp.cutOn || (last < lp.cutoff && last <= lp.fadeStart))
                       && (! lp.attackOn || (t + lp.envelopeOffset) * lp.attackInv >= 1.0)
                       && (! g.hasFades || runner.pos >= g.fadeIn) && reach < g.span - (g.hasFades ? g.fadeOut : 0.0);
    if (! still)
    {
        // A copy whose address never leaves here, so the arrays' stores cannot touch it.
        auto local = runner;
        int k = 0;
        for (; k < count; ++k)
            if (! advance (lp, local, t + k, punch, readIndex[k], edgeGain[k], envelope[k], step[k]))
                break;
        runner = local;
        return k;
    }
    // The position in a local: the arrays' stores cannot then touch it, so it stays in a
    // register instead of going through memory at every sample.
    auto pos = runner.pos;
    const auto start = (double) g.startIndex, direction = (double) g.direction, baseStep = lp.baseStep;
    const auto gain = lp.gain;
    for (int k = 0; k < count; ++k)
    {
        readIndex[k] = start + direction * pos;
        edgeGain[k] = gain;
        envelope[k] = 1.0f;
        step[k] = baseStep;
        pos += baseStep;
    }
    runner.pos = pos;
    return count;
}
} // namespace layer
