#include "processor/LayerStep.h"
#include "processor/PluginProcessor.h"
#include "processor/SampleReader.h"

#include <algorithm>
#include <type_traits>

// Everything here runs on the audio thread: no allocation, no waiting, no parameter-tree access.

namespace
{
// Adds one interpolated sample of a layer to the output: stereo through both channels of the
// hit's filters, mono as the channels' mean through channel 0 only. Without any effect stage on,
// the chain is skipped outright (it would return its input), which spares the per-stage checks
// in the sample loop.
template <bool effects>
inline float throughEffects (const SlotFX& fx, FXState& state, int channel, float x) noexcept
{
    if constexpr (effects)
        return fx.process (state, channel, x);
    else
        return x;
}

template <bool effects>
inline void addToOutput (const SlotFX& fx, FXState& state, StereoValue s, float edgeGain, float factor,
                         float* left, float* right, int j) noexcept
{
    if (right != nullptr)
    {
        left[j] += throughEffects<effects> (fx, state, 0, s.left * edgeGain) * factor;
        right[j] += throughEffects<effects> (fx, state, 1, s.right * edgeGain) * factor;
    }
    else
        left[j] += throughEffects<effects> (fx, state, 0, (s.left * edgeGain + s.right * edgeGain) / 2.0f) * factor;
}

// Runs body (std::true_type) when any effect stage is on, body (std::false_type) otherwise.
template <typename Body>
inline void withEffects (const SlotFX& fx, Body&& body)
{
    if (fx.anyStageOn())
        body (std::true_type {});
    else
        body (std::false_type {});
}
} // namespace

void OrrinthProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    // A sample swap on the message thread holds the lock for a moment: this block stays
    // silent rather than wait.
    const juce::SpinLock::ScopedTryLockType lock (sampleLock);
    if (! lock.isLocked())
        return;

    if (auditionPending.exchange (false))
        trigger (1.0f);

    const auto numSamples = buffer.getNumSamples();
    int done = 0;
    for (const auto event : midi)
    {
        const auto* data = event.data;
        const bool noteOn = event.numBytes == 3 && (data[0] & 0xF0) == 0x90 && data[2] > 0;
        if (! noteOn)
            continue;
        const auto p = std::clamp (event.samplePosition, done, numSamples);
        renderSegment (buffer, done, p - done);
        trigger ((float) data[2] / 127.0f);
        done = p;
    }
    renderSegment (buffer, done, numSamples - done);
}

void OrrinthProcessor::trigger (float velocity)
{
    triggerCount.fetch_add (1);

    const auto oldCutoff = cutoffSamples;
    const auto oldFadeStart = fadeStartSamples;
    cutoffSamples = computeCutoffSamples (hostSampleRate);
    const auto fadeSeconds = std::clamp (0.15 * cutoffSamples / hostSampleRate, 0.01, 0.12);
    fadeStartSamples = std::max (0.0, cutoffSamples - fadeSeconds * hostSampleRate);

    const auto active = activeSlots.load (std::memory_order_relaxed);
    for (int i = 0; i < active; ++i)
    {
        auto& v = voices[(size_t) i];
        if (v.sample.getNumSamples() == 0)
            continue;

        v.releasing = false;
        const bool sounding = v.position >= 0 && v.delaySamples == 0 && v.elapsed > 0;
        if (sounding)
        {
            // Only one tail per slot: a tail still fading from an earlier hit is dropped here.
            v.releasing = true;
            v.releaseGeom = v.geom;
            v.releaseRunner = v.runner;
            v.releaseElapsed = v.elapsed;
            v.releaseVelocity = v.velocity;
            v.releaseCutoff = oldCutoff;
            v.releaseFadeStart = oldFadeStart;
            v.releaseFx = v.fx;
            v.releaseGain = 1.0f;
            v.releaseGainStep = (float) (1.0 / std::max (hostSampleRate * 0.004, 1.0));
        }

        v.geom = computeLayerGeom (i);
        const auto off = param (SlotKey::off, i);
        v.delaySamples = off > 0 ? (int) ((double) off * 0.001 * hostSampleRate) : 0;
        v.runner = LayerRunner();
        const auto preRoll = preRollFor (i, off);
        v.runner.pos = v.position = preRoll;
        if (! v.geom.valid || preRoll >= v.geom.span)
            v.position = -1.0;
        v.elapsed = 0.0;
        v.velocity = velocity;
        v.fx = FXState();
    }
}

void OrrinthProcessor::renderSegment (juce::AudioBuffer<float>& buffer, int start, int n)
{
    if (n < 1)
        return;

    const auto master = masterValue();
    buffer.setNotClear();
    auto* left = buffer.getWritePointer (0, start);
    auto* right = buffer.getNumChannels() >= 2 ? buffer.getWritePointer (1, start) : nullptr;

    const auto active = activeSlots.load (std::memory_order_relaxed);
    for (int i = 0; i < active; ++i)
    {
        auto& v = voices[(size_t) i];
        if (v.sample.getNumSamples() == 0)
            continue;
        if (v.releasing)
            renderRelease (v, i, left, right, n, master);
        if (v.position < 0)
            continue;

        const auto t0 = v.elapsed;
        v.elapsed += n;
        // A muted hit's time runs on while its read position stands still.
        if (param (SlotKey::mute, i) > 0.5f)
            continue;

        int d = 0;
        if (v.delaySamples > 0)
        {
            d = std::min (v.delaySamples, n);
            v.delaySamples -= d;
            if (d == n)
                continue;
        }

        const auto mix = param (SlotKey::mix, i);
        auto amplitude = mix * mix * v.velocity * master;
        if (param (SlotKey::pol, i) > 0.5f)
            amplitude = -amplitude;

        LayerParams lp;
        SlotFX fx;
        const CutoffPair cut { cutoffSamples, fadeStartSamples };
        prepareLayer (lp, fx, i, hostSampleRate, v.geom, &cut, amplitude, param (SlotKey::off, i));

        // The runner and the filter memories live in locals for the loop (which the compiler
        // knows the output stores cannot touch) and go back to the voice after it.
        const auto punch = punchValue();
        auto runner = v.runner;
        auto fxState = v.fx;
        bool ended = false;
        double readIndex = 0, step = 0;
        float edgeGain = 0, envelope = 0;
        withEffects (fx, [&] (auto effects)
        {
            for (int j = d; j < n; ++j)
            {
                if (! layer::advance (lp, runner, t0 + j, punch, readIndex, edgeGain, envelope, step))
                {
                    ended = true;
                    break;
                }
                addToOutput<effects.value> (fx, fxState, readSample (v.sample, readIndex, step, v.sinc), edgeGain,
                                            envelope * amplitude, left, right, j);
            }
        });
        v.runner = runner;
        v.fx = fxState;
        v.position = ended ? -1.0 : runner.pos;
    }
}

void OrrinthProcessor::renderRelease (Voice& v, int slot, float* left, float* right, int n, float master)
{
    const auto t0 = v.releaseElapsed;
    v.releaseElapsed += n;

    if (param (SlotKey::mute, slot) > 0.5f)
    {
        v.releaseGain -= (float) n * v.releaseGainStep;
        v.releasing = v.releaseGain > 0;
        return;
    }

    const auto mix = param (SlotKey::mix, slot);
    auto amplitude = mix * mix * v.releaseVelocity * master;
    if (param (SlotKey::pol, slot) > 0.5f)
        amplitude = -amplitude;

    LayerParams lp;
    SlotFX fx;
    const CutoffPair cut { v.releaseCutoff, v.releaseFadeStart };
    prepareLayer (lp, fx, slot, hostSampleRate, v.releaseGeom, &cut, amplitude, param (SlotKey::off, slot));

    const auto punch = punchValue();
    double readIndex = 0, step = 0;
    float edgeGain = 0, envelope = 0;
    withEffects (fx, [&] (auto effects)
    {
        for (int j = 0; j < n; ++j)
        {
            if (v.releaseGain <= 0 || ! layer::advance (lp, v.releaseRunner, t0 + j, punch, readIndex, edgeGain, envelope, step))
            {
                v.releasing = false;
                return;
            }
            const auto factor = amplitude * v.releaseGain * envelope;
            v.releaseGain -= v.releaseGainStep;
            addToOutput<effects.value> (fx, v.releaseFx, readSample (v.sample, readIndex, step, v.sinc), edgeGain, factor,
                                        left, right, j);
        }
    });
}
