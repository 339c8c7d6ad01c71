/*
 * Renders one slot's layer offline, mono or stereo. The entry points reject bad slots, work out
 * the region, start delay and pre-roll, then have prepareLayer fill the LayerParams and SlotFX.
 * renderOffline steps the layer with layer::advance and hands each output sample to a callback
 * that reads the source and applies the effects. The mono path zeroes and writes its output, while
 * the stereo path adds to what is there. With the clean engine, stereo goes through
 * renderDrivenInto, which collects the whole layer first and drives it in blocks afterwards.
 * Runner, effect state and readers are local, so no render carries over into the next.
 */
#include "engine/LayerRenderer.h"

#include "engine/LayerStep.h"
#include "engine/CleanReader.h"
#include "engine/SampleReader.h"
#include "engine/SlotDriveStage.h"
#include "params/EngineSetting.h"

#include <algorithm>
#include <memory>

// Fills lp and fx from scratch for one hit. The amplitude carries the polarity in its sign. With a
// null cutoff, or one at or below zero, the layer runs until its region or its decay ends it.
void LayerRenderer::prepareLayer (LayerParams& lp, SlotFX& fx, int slot, double rate, const LayerGeom& geom,
                                     const CutoffPair* cutoff, float amplitude, float offsetMs,
                                     const HitVariation* variation) const
{
    lp = LayerParams();
    // Source samples per output sample: a 48000 Hz sample at multiplier 1, rendered at 44100 Hz,
    // steps by about 1.088.
    lp.baseStep = bank.audio (slot).sampleRate * tuneMultiplier (slot) / rate;
    if (variation != nullptr && variation->pitchRatio != 1.0)
        lp.baseStep *= variation->pitchRatio;
    lp.outputRate = rate;
    lp.amplitude = amplitude;
    lp.punchOn = slot == 0;
    lp.cutOn = cutoff != nullptr && cutoff->cutoff > 0;
    if (cutoff != nullptr)
    {
        lp.cutoff = cutoff->cutoff;
        lp.fadeStart = cutoff->fadeStart;
    }
    lp.geom = geom;
    // Envelope time is 0 at the layer's own start: after a delay, or as if a pre-rolled layer
    // had started earlier.
    lp.envelopeOffset = (std::max (-(double) offsetMs, 0.0) - std::max ((double) offsetMs, 0.0)) * 0.001 * rate;
    // Must come before fx.prepare, which is handed lp.gain; until this call the gain is still the
    // default 1.
    fillLayerShaping (lp, slot, rate);

    fx.reset();
    fx.prepare (live, slot, rate, lp.gain, variation != nullptr ? variation->lowPassOctaves : 0.0f);
}

namespace
{
// Shared by both offline renderers: plays one slot's layer from a fresh hit, calling
// write (index, readIndex, step, edgeGain, factor) for every output sample until the layer ends.
template <typename Write>
void renderOffline (const LayerRenderer& layers, const LayerParams& lp, double preRoll, int startIndex,
                    int numSamples, Write&& write)
{
    LayerRunner runner;
    runner.pos = preRoll;
    const auto punch = layers.params().punch();
    double readIndex = 0, step = 0;
    float edgeGain = 0, envelope = 0;
    // i counts from the trigger, not from the layer's start, so punch stays timed to the hit while
    // envelopeOffset brings attack, decay and drop back to zero. With a 10 ms delay at 44100 Hz, i
    // starts at 441 and the offset is -441.
    for (int i = startIndex; i < numSamples; ++i)
    {
        if (! layer::advance (lp, runner, (double) i, punch, readIndex, edgeGain, envelope, step))
            break;
        write (i, readIndex, step, edgeGain, envelope * lp.amplitude);
    }
}
} // namespace

std::vector<float> LayerRenderer::renderSlotMono (int slot, int numSamples, float offsetMs, int polarity) const
{
    std::vector<float> out;
    renderSlotMonoInto (out, slot, numSamples, offsetMs, polarity);
    return out;
}

void LayerRenderer::renderSlotMonoInto (std::vector<float>& out, int slot, int numSamples, float offsetMs, int polarity) const
{
    // Zeroed before the slot check, so a bad slot yields silence of the requested length. A
    // negative length is raised to 0 first, as the cast to size_t would make it huge.
    out.assign ((size_t) std::max (numSamples, 0), 0.0f);
    if (slot >= 0 && slot < numSlots)
        renderTakeMonoInto (out, slot, bank.audio (slot), numSamples, offsetMs, polarity);
}

// Renders at a fixed 44100 Hz. An offsetMs of -100000 or lower, or a negative polarity, means the
// slot's live setting; polarity 0 plays upright and above 0 inverted.
void LayerRenderer::renderTakeMonoInto (std::vector<float>& out, int slot, const SlotAudio& take, int numSamples, float offsetMs,
                                        int polarity) const
{
    constexpr double rate = 44100.0;
    out.assign ((size_t) std::max (numSamples, 0), 0.0f);
    if (slot < 0 || slot >= numSlots)
        return;

    const auto& sample = take.sample;
    const auto off = offsetMs <= -100000.0f ? live.get (SlotKey::off, slot) : offsetMs;
    const bool inverted = polarity < 0 ? live.get (SlotKey::pol, slot) > 0.5f : polarity > 0;
    const auto mix = live.get (SlotKey::mix, slot);
    const auto geom = computeLayerGeom (slot, take);
    // Only a positive offset delays the output; a negative one leaves start at 0 and becomes
    // pre-roll below.
    const auto start = off > 0 ? (int) ((double) off * 0.001 * rate) : 0;
    if (start >= numSamples || sample.getNumSamples() < 2 || ! geom.valid)
        return;

    // Another take's own rate reads as a speed against the slot's sample, as live playback has it.
    const auto& own = bank.audio (slot);
    HitVariation speed;
    // prepareLayer and preRollFor count in the bank sample's rate, and this ratio converts both to
    // the take's: 48000 against 44100 gives about 1.088. The bank's own audio is recognised by
    // address and keeps ratio 1.
    if (&take != &own && own.sampleRate > 0.0)
        speed.pitchRatio = take.sampleRate / own.sampleRate;
    LayerParams lp;
    SlotFX fx;
    prepareLayer (lp, fx, slot, rate, geom, nullptr, inverted ? -(mix * mix) : mix * mix, off, &speed);
    FXState state;
    SincReader reader;
    renderOffline (*this, lp, preRollFor (slot, off) * speed.pitchRatio, start, numSamples,
                   [&] (int i, double readIndex, double step, float edgeGain, float factor)
                   {
                       const auto v = readSample (sample, readIndex, step, reader);
                       // The edge gain, which includes the slot's gain, goes in before the
                       // effects, and the envelope and mix come after, so attack and decay do not
                       // change how hard the effects are driven.
                       out[(size_t) i] = fx.process (state, 0, (v.left + v.right) / 2.0f * edgeGain) * factor;
                   });
}

// When there is nothing to play, the samples in out stay as they were.
void LayerRenderer::renderSlotStereoInto (juce::AudioBuffer<float>& out, int slot, double outputRate,
                                          const HitVariation* variation, float level) const
{
    if (slot < 0 || slot >= numSlots || out.getNumChannels() < 2)
        return;
    out.setNotClear();

    const auto& sample = bank.audio (slot).sample;
    const auto off = live.get (SlotKey::off, slot);
    const auto mix = live.get (SlotKey::mix, slot);
    const auto geom = computeLayerGeom (slot);
    const auto numSamples = out.getNumSamples();
    const auto start = off > 0 ? (int) ((double) off * 0.001 * outputRate) : 0;
    if (start >= numSamples || sample.getNumSamples() < 2 || ! geom.valid)
        return;

    LayerParams lp;
    SlotFX fx;
    // level counts only together with a variation: mix 0.5 and level 0.8 give 0.2, and without a
    // variation 0.25.
    const auto amplitude = variation != nullptr ? mix * mix * level : mix * mix;
    prepareLayer (lp, fx, slot, outputRate, geom, nullptr, live.get (SlotKey::pol, slot) > 0.5f ? -amplitude : amplitude,
                  off, variation);
    // A transposed hit skips as much of its own audio as a live note would.
    auto preRoll = preRollFor (slot, off);
    if (variation != nullptr && variation->pitchRatio != 1.0)
        preRoll *= variation->pitchRatio;
    auto* left = out.getWritePointer (0);
    auto* right = out.getWritePointer (1);
    // The clean engine reads as its live voices do, band-limited at every speed, and shapes the
    // layer by its drive and clip as a live slot's sum, its delay taken back.
    if (engineKind (live) == EngineKind::clean)
    {
        renderDrivenInto (left, right, slot, lp, fx, preRoll, start, numSamples);
        return;
    }
    FXState state;
    SincReader reader;
    renderOffline (*this, lp, preRoll, start, numSamples,
                   [&] (int i, double readIndex, double step, float edgeGain, float factor)
                   {
                       const auto v = readSample (sample, readIndex, step, reader);
                       left[i] += fx.process (state, 0, v.left * edgeGain) * factor;
                       right[i] += fx.process (state, 1, v.right * edgeGain) * factor;
                   });
}

void LayerRenderer::renderDrivenInto (float* left, float* right, int slot, const LayerParams& lp, const SlotFX& fx, double preRoll,
                                      int start, int numSamples) const
{
    const auto& sample = bank.audio (slot).sample;
    constexpr int late = SlotDriveStage::latency;
    // The stage's output lags by late samples, so that many zeros follow the layer to push its end
    // out.
    const auto total = (size_t) numSamples + late;
    std::vector<float> before[2] { std::vector<float> (total), std::vector<float> (total) };
    std::vector<float> levels (total);
    auto beforeDrive = fx;
    // The stage applies drive and clip itself, so this copy has them off to keep them from acting
    // twice.
    beforeDrive.driveOn = beforeDrive.clipOn = false;
    FXState state;
    CleanReader reader;
    renderOffline (*this, lp, preRoll, start, numSamples,
                   [&] (int i, double readIndex, double step, float edgeGain, float factor)
                   {
                       const auto v = reader.read (sample, readIndex, step);
                       before[0][(size_t) i] = beforeDrive.process (state, 0, v.left * edgeGain);
                       before[1][(size_t) i] = beforeDrive.process (state, 1, v.right * edgeGain);
                       levels[(size_t) i] = factor;
                   });

    // One stage serves all blocks, so its delayed samples carry across block borders.
    auto stage = std::make_unique<SlotDriveStage>();
    auto sum = std::make_unique<SlotSum>();
    const auto drive = live.get (SlotKey::drive, slot), clip = live.get (SlotKey::clip, slot);
    for (size_t at = 0; at < total; at += SlotSum::capacity)
    {
        const auto m = (int) std::min (total - at, (size_t) SlotSum::capacity);
        std::copy_n (before[0].begin() + (long) at, m, sum->left.begin());
        std::copy_n (before[1].begin() + (long) at, m, sum->right.begin());
        std::copy_n (levels.begin() + (long) at, m, sum->level.begin());
        stage->process (*sum, true, m, drive, clip, lp.gain, lp.outputRate);
        for (int j = 0; j < m; ++j)
        {
            // Shifts the output back by the latency: the first late samples are dropped, and the
            // last index, total - 1, lands on numSamples - 1, the end of the caller's buffer.
            const auto i = (long) at + j - late;
            if (i < 0)
                continue;
            left[i] += sum->left[(size_t) j];
            right[i] += sum->right[(size_t) j];
        }
    }
}
