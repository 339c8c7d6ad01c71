#include "export/KickRender.h"

#include "engine/HitVelocity.h"
#include "engine/NoteRules.h"
#include "export/ElixirShaping.h"
#include "export/SafetyStage.h"
#include "params/EngineSetting.h"

#include <cmath>

namespace kickrender
{
namespace
{
// Twelve semitones up give 2.0 and twelve down 0.5. No hit or no transposition gives exactly 1.0,
// which lengthFor relies on when it compares the ratio with 1.0.
double pitchRatioOf (const LiveParams& params, const NoteHit* hit)
{
    const auto semitones = hit != nullptr ? noterules::transposition (params, hit->note) : 0;
    return semitones != 0 ? std::exp2 ((double) semitones / 12.0) : 1.0;
}

float velocityOf (const NoteHit& hit)
{
    return (float) juce::jlimit (1, 127, hit.velocity) / 127.0f;
}

// The level a layer plays at in the hit: its velocity level and range at the note's velocity,
// or at the hit velocity for the hit without a note (the very level AUDITION plays it at: a
// layer with its whole range at its full level, one whose range leaves the hit out at none).
float levelIn (const LayerRenderer& layers, int slot, const NoteHit& hit)
{
    return noterules::layerLevel (layers.params(), slot, velocityOf (hit));
}

void renderLayer (const LayerRenderer& layers, juce::AudioBuffer<float>& out, int slot, double rate, const NoteHit& hit,
                  float level)
{
    HitVariation variation;
    variation.pitchRatio = pitchRatioOf (layers.params(), &hit);
    variation.lowPassOctaves = noterules::toneOctaves (layers.params(), slot, velocityOf (hit));
    layers.renderSlotStereoInto (out, slot, rate, &variation, level);
}

// Master and the tail fade, exactly as the cook has always applied them.
void finish (juce::AudioBuffer<float>& buffer, const LayerRenderer& layers, double rate)
{
    buffer.applyGain (layers.params().master());
    kickshaping::fadeElixirTail (buffer, rate);
}

// The clean engine's road, as live playing takes it: master, then the safety limiter, whose gain
// the stems take too so they still sum to the mix; the tail fade comes last.
void finishClean (Rendered& r, const LayerRenderer& layers, double rate)
{
    const auto master = layers.params().master();
    r.mix.applyGain (master);
    const auto gains = safetystage::limit (r.mix, rate, safetyLimiterOn (layers.params()));
    kickshaping::fadeElixirTail (r.mix, rate);
    for (auto& stem : r.stems)
    {
        stem.applyGain (master);
        safetystage::applyGains (stem, gains);
        kickshaping::fadeElixirTail (stem, rate);
    }
}

// Needs two channels. Samples of 0.5 and 0.3 become 0.4, and equal but opposite sides cancel to 0.
juce::AudioBuffer<float> foldedToMono (const juce::AudioBuffer<float>& stereo)
{
    juce::AudioBuffer<float> mono (1, stereo.getNumSamples());
    const auto* left = stereo.getReadPointer (0);
    const auto* right = stereo.getReadPointer (1);
    auto* out = mono.getWritePointer (0);
    for (int i = 0; i < stereo.getNumSamples(); ++i)
        out[i] = (left[i] + right[i]) * 0.5f;
    return mono;
}
} // namespace

int lengthFor (const LayerRenderer& layers, double rate, const NoteHit* hit)
{
    auto ruled = layers.cookLengthSamples (rate);
    if (! (ruled > 0))
        return 0;
    // A transposed stack lasts that much shorter or longer, as a live note's ruling does.
    if (const auto ratio = pitchRatioOf (layers.params(), hit); ratio != 1.0)
        ruled /= ratio;
    // The limits see the length after transposition: a ratio of 2.0 halves it first, and only then
    // is it held in range.
    return kickshaping::elixirLength (ruled, rate);
}

Rendered render (const LayerRenderer& layers, int activeSlots, double rate, const NoteHit* hit, bool withStems, bool mono)
{
    Rendered r;
    const auto length = lengthFor (layers, rate, hit);
    if (length <= 0)
        return r;

    const NoteHit played = hit != nullptr ? *hit : NoteHit { hitvelocity::noteless, -1 };
    r.mix.setSize (2, length);
    r.mix.clear();
    for (int slot = 0; slot < activeSlots; ++slot)
    {
        const auto level = layers.slotAudible (slot, activeSlots) ? levelIn (layers, slot, played) : 0.0f;
        if (! (level > 0.0f))
            continue;
        if (! withStems)
        {
            renderLayer (layers, r.mix, slot, rate, played, level);
            continue;
        }
        // Adding a layer rendered alone into the mix gives the same sums as rendering it into
        // the mix directly: each sample's terms come in the same order, starting from zero.
        juce::AudioBuffer<float> stem (2, length);
        stem.clear();
        renderLayer (layers, stem, slot, rate, played, level);
        for (int c = 0; c < 2; ++c)
            r.mix.addFrom (c, 0, stem, c, 0, length);
        r.stemSlots.push_back (slot);
        r.stems.push_back (std::move (stem));
    }

    if (engineKind (layers.params()) == EngineKind::clean)
        finishClean (r, layers, rate);
    else
    {
        finish (r.mix, layers, rate);
        for (auto& stem : r.stems)
            finish (stem, layers, rate);
    }

    if (mono)
    {
        r.mix = foldedToMono (r.mix);
        for (auto& stem : r.stems)
            stem = foldedToMono (stem);
    }
    return r;
}

float peakOf (const juce::AudioBuffer<float>& buffer)
{
    return buffer.getNumSamples() > 0 ? buffer.getMagnitude (0, buffer.getNumSamples()) : 0.0f;
}
} // namespace kickrender
