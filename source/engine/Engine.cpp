#include "engine/Engine.h"

#include "engine/FXGlide.h"
#include "engine/HitVelocity.h"
#include "engine/LayerStep.h"
#include "engine/NoteRules.h"
#include "engine/SampleReader.h"

#include <algorithm>
#include <immintrin.h>

// Everything here runs on the audio thread: no allocation, no waiting, no parameter-tree access.

namespace
{
// Made as the library loads: a function-local one would be made, behind a guard, on the audio thread.
const juce::MidiBuffer noTriggeredHits;
// The effect chain on both channels at once, the channels in the two low lanes of SSE registers.
// Every lane goes through the same float operations in the same order as SlotFX::process, so the
// output is bit for bit that of two process calls, at about half the instructions.
class StereoChain
{
public:
    StereoChain (const SlotFX& chain, const FXState& state) noexcept : fx (chain)
    {
        for (int s = 0; s < SlotFX::numStages; ++s)
        {
            const bool on[] { fx.hpOn, fx.lpOn, fx.lowOn, fx.midOn, fx.highOn };
            if (! on[s])
                continue;
            auto& st = stages[count++];
            st.index = s;
            for (int k = 0; k < SlotFX::numCoefs; ++k)
                st.coef[k] = _mm_set1_ps (fx.coef[s][k]);
            const auto& m0 = state.mem[s][0];
            const auto& m1 = state.mem[s][1];
            st.xs = _mm_setr_ps (m0.x1, m1.x1, m0.x2, m1.x2);
            st.ys = _mm_setr_ps (m0.y1, m1.y1, m0.y2, m1.y2);
        }
    }

    void storeInto (FXState& state) const noexcept
    {
        for (int k = 0; k < count; ++k)
        {
            const auto& st = stages[k];
            alignas (16) float xs[4], ys[4];
            _mm_store_ps (xs, st.xs);
            _mm_store_ps (ys, st.ys);
            auto& m0 = state.mem[st.index][0];
            auto& m1 = state.mem[st.index][1];
            m0 = { xs[0], xs[2], ys[0], ys[2] };
            m1 = { xs[1], xs[3], ys[1], ys[3] };
        }
    }

    void process (float& left, float& right) noexcept
    {
        auto x = _mm_setr_ps (left, right, 0.0f, 0.0f);
        for (int k = 0; k < count; ++k)
        {
            auto& st = stages[k];
            const auto* c = st.coef;
            // Lanes 0-1: the last input (output) of each channel; lanes 2-3: the one before.
            auto y = _mm_mul_ps (c[SlotFX::b0], x);
            y = _mm_add_ps (y, _mm_mul_ps (c[SlotFX::b1], st.xs));
            y = _mm_add_ps (y, _mm_mul_ps (c[SlotFX::b2], _mm_movehl_ps (st.xs, st.xs)));
            y = _mm_sub_ps (y, _mm_mul_ps (c[SlotFX::a1], st.ys));
            y = _mm_sub_ps (y, _mm_mul_ps (c[SlotFX::a2], _mm_movehl_ps (st.ys, st.ys)));
            st.xs = _mm_movelh_ps (x, st.xs);
            st.ys = _mm_movelh_ps (y, st.ys);
            x = y;
        }
        alignas (16) float out[4];
        _mm_store_ps (out, x);
        left = out[0];
        right = out[1];
        if (fx.driveOn)
        {
            left = fastTanh (left * fx.driveIn) * fx.driveOut;
            right = fastTanh (right * fx.driveIn) * fx.driveOut;
        }
        if (fx.clipOn)
        {
            auto clip = [this] (float v) { return (v < -fx.clipLevel ? -fx.clipLevel : (v > fx.clipLevel ? fx.clipLevel : v)) * fx.clipGain; };
            left = clip (left);
            right = clip (right);
        }
    }

private:
    struct Stage
    {
        __m128 coef[SlotFX::numCoefs];
        __m128 xs, ys;
        int index;
    };

    const SlotFX& fx;
    Stage stages[SlotFX::numStages];
    int count = 0;
};

// Where a layer's samples go: into its outputs (see SlotOutputs) through the effect chain,
// the level after it (the writer applies it, or the clean engine's SlotSum keeps it apart),
// stereo through both channels, mono (a mono output) as the channels' mean through channel 0
// only. Without any effect stage on, the chain is skipped outright (it would return its input).
struct PlainSink
{
    bool stereo;

    template <typename Writer>
    void add (StereoValue s, float edgeGain, float factor, Writer& out, int j) noexcept
    {
        if (stereo)
            out.add (j, s.left * edgeGain, s.right * edgeGain, factor);
        else
            out.add (j, (s.left * edgeGain + s.right * edgeGain) / 2.0f, factor);
    }
};

struct MonoSink
{
    const SlotFX& fx;
    FXState& state;

    template <typename Writer>
    void add (StereoValue s, float edgeGain, float factor, Writer& out, int j) noexcept
    {
        out.add (j, fx.process (state, 0, (s.left * edgeGain + s.right * edgeGain) / 2.0f), factor);
    }
};

struct StereoSink
{
    StereoChain chain;

    template <typename Writer>
    void add (StereoValue s, float edgeGain, float factor, Writer& out, int j) noexcept
    {
        auto l = s.left * edgeGain, r = s.right * edgeGain;
        chain.process (l, r);
        out.add (j, l, r, factor);
    }
};

// How a layer's samples are read and levelled. The designed road: its own read, the level of
// the segment and no gain beyond the edge gain (a product with 1 changes no bit).
struct DesignedRoad
{
    SincReader& sinc;
    float amplitude;

    StereoValue read (const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept
    {
        return readSample (sample, readIndex, step, sinc);
    }
    float level() const noexcept { return amplitude; }
    static float gain() noexcept { return 1.0f; }
    static constexpr bool glides = false; // the chain is designed once a block
    static constexpr bool readsRuns = false; // one read per sample, as it always was
};

// The clean road: the band-limited read at every speed, the level and the gain gliding sample
// by sample (the gain goes in before the effects, where the edge gain carries it).
struct CleanRoad
{
    CleanReader& reader;
    Glide& levelGlide;
    Glide& gainGlide;
    const RateCopy* copy; // the slot's sample at the output rate, or null

    StereoValue read (const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept
    {
        return reader.read (sample, readIndex, step);
    }
    float level() noexcept { return levelGlide.next(); }
    float gain() noexcept { return gainGlide.next(); }
    // Whether the level or the gain still moves: at rest each stays what next() gives.
    bool gliding() const noexcept { return levelGlide.moving() || gainGlide.moving(); }
    static constexpr bool glides = true; // the chain's settings glide too (FXGlide)
    static constexpr bool readsRuns = true;

    // count samples at the given positions and speeds: as one block read where they advance at
    // one held speed (the same reads to the bit, at less cost), else one at a time.
    void readRun (const juce::AudioBuffer<float>& sample, const double* index, const double* speed, int count, float* left,
                  float* right) noexcept
    {
        // Every sample compared, without a branch each, so the comparisons run vectorised.
        bool held = count > 1 && speed[0] > 0.0 && speed[0] <= CleanReader::maxSpeed;
        for (int k = 1; k < count; ++k)
            held &= (speed[k] == speed[0]) & (index[k] == index[k - 1] + speed[0]);
        if (held && copy != nullptr && copy->read (sample, index[0], speed[0], count, left, right))
            return;
        if (held)
        {
            auto position = index[0];
            reader.read (sample, position, speed[0], left, right, count);
            return;
        }
        for (int k = 0; k < count; ++k)
        {
            if (copy != nullptr && copy->read (sample, index[k], speed[k], 1, left + k, right + k))
                continue;
            const auto v = reader.read (sample, index[k], speed[k]);
            left[k] = v.left;
            right[k] = v.right;
        }
    }
};

// The clean road's loop is compiled on its own: inlined beside the designed loop, it grew the
// calling function past the compiler's inlining limits, and the designed loop lost speed.
template <typename Body>
[[gnu::noinline]] void onCleanRoad (CleanReader& reader, const RateCopy* copy, Glide& level, Glide& gain, float amplitude,
                                    LayerParams& lp, double sampleRate, Body& body)
{
    level.moveTo (amplitude, sampleRate);
    gain.moveTo (lp.gain, sampleRate);
    lp.gain = 1.0f;
    CleanRoad road { reader, level, gain, copy };
    body (road);
}

// Runs body with the road of the engine in use. The clean road takes the layer's gain into its
// glide, so the edge gain the layer's steps give carries only the fades.
template <typename Body>
inline void withRoad (bool clean, SincReader& sinc, CleanReader& reader, const RateCopy* copy, Glide& level, Glide& gain,
                      float amplitude, LayerParams& lp, double sampleRate, Body&& body)
{
    if (clean)
        return onCleanRoad (reader, copy, level, gain, amplitude, lp, sampleRate, body);
    DesignedRoad road { sinc, amplitude };
    body (road);
}

// withSink's work for one writer.
template <typename Writer, typename Body>
inline void withSinkInto (const SlotFX& fx, FXState& state, bool stereoOutput, Writer& out, Body& body)
{
    if (! fx.anyStageOn())
    {
        PlainSink sink { stereoOutput };
        body (sink, out);
    }
    else if (stereoOutput)
    {
        StereoSink sink { StereoChain (fx, state) };
        body (sink, out);
        sink.chain.storeInto (state);
    }
    else
    {
        MonoSink sink { fx, state };
        body (sink, out);
    }
}

// A writer into a layer's outputs that applies each sample's level as it goes.
template <typename Writer>
struct LevelledWriter
{
    Writer& out;

    void add (int j, float l, float r, float factor) noexcept { out.add (j, l * factor, r * factor); }
    void add (int j, float m, float factor) noexcept { out.add (j, m * factor); }
};

// Runs body with the sink that fits the chain and the output, and the writer that fits the
// layer's outputs, and puts the filter memories back. The clean engine's sinks write into the
// slot's sum instead, without drive and clip: those shape the sum (SlotDriveStage); the first
// sound into the cleared sum (`first`) is stored without looking at what is there.
template <bool intoSum, typename Body>
inline void withSink (const SlotFX& fx, FXState& state, const LayerOutputs& outputs, SlotSum* sum, bool first, Body&& body)
{
    const bool stereoOutput = outputs.first.right != nullptr;
    if constexpr (intoSum)
    {
        auto beforeDrive = fx;
        beforeDrive.driveOn = beforeDrive.clipOn = false;
        if (first)
        {
            SlotSum::First into { *sum };
            withSinkInto (beforeDrive, state, stereoOutput, into, body);
        }
        else
            withSinkInto (beforeDrive, state, stereoOutput, *sum, body);
    }
    else
        withWriter (outputs, [&] (auto& out)
        {
            LevelledWriter<std::decay_t<decltype (out)>> levelled { out };
            withSinkInto (fx, state, stereoOutput, levelled, body);
        });
}
} // namespace

Engine::Engine (SlotBank& slotBank, const LayerRenderer& layerRenderer)
    : bank (slotBank), layers (layerRenderer), params (layerRenderer.params())
{
    for (auto& g : trialGains)
        g.store (1.0f);
    driveGains.fill (1.0f);
    // Sized here for stereo, so that prepare only clears it and never allocates.
    safety.prepare (hostSampleRate, 2);
    bank.addObserver (this);
}

int Engine::latencyOf (EngineKind kind) noexcept
{
    return kind == EngineKind::clean ? SlotDriveStage::latency + TruePeakLimiter::latencySamples() : 0;
}

int Engine::latencySamples() const noexcept
{
    return latencyOf (engineKind (params));
}

// A replaced or emptied sample ends the slot's hit and its tail at once: both read the old buffer.
void Engine::sampleSwapped (int slot) noexcept
{
    auto& v = voices[(size_t) slot];
    v.position = -1.0;
    v.releasing = false;
}

void Engine::slotsChanged (bool audioChanged)
{
    if (audioChanged)
        refreshRateCopies();
}

void Engine::refreshRateCopies()
{
    rateCopies.refresh (bank, hostSampleRate);
}

void Engine::prepare (double sampleRate) noexcept
{
    hostSampleRate = sampleRate;
    order.reset();
    safety.prepare (sampleRate, 2);
    ownStage.reset();
    for (auto& stage : driveStages)
        stage.reset();
    masterGlide = Glide();
    heldPresses.fill (0);
    soundingNote = -1;
    olderPresses = 0;
}

void Engine::process (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, const SlotOutputs* slotOutputs,
                      const juce::MidiBuffer* triggeredHits)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
    ownOutputs = slotOutputs;

    // Switching engines starts the clean one's master stage afresh.
    const bool clean = engineKind (params) == EngineKind::clean;
    if (clean != playingClean)
    {
        playingClean = clean;
        safety.reset();
        ownStage.reset();
        for (auto& stage : driveStages)
            stage.reset();
        masterGlide = Glide();
    }

    // A sample swap on the message thread holds the lock for a moment: this block stays
    // silent rather than wait (the clean engine's limiter still lets out what it holds).
    const juce::SpinLock::ScopedTryLockType lock (bank.sampleLock());
    if (! lock.isLocked())
    {
        if (clean)
            finishCleanBlock (buffer);
        return;
    }

    const auto numSamples = buffer.getNumSamples();
    blockStart = timelineStart >= 0 ? timelineStart : samplesPlayed;
    samplesPlayed += numSamples;

    endRemovedHits();
    if (auditionPending.exchange (false))
    {
        const auto heard = auditionHeard.load();
        const auto velocity = juce::isPositiveAndBelow (heard, numSlots) ? hitvelocity::answering (params, heard) : hitvelocity::noteless;
        startHit ((float) velocity / 127.0f, heardLayers (auditionSolo.load(), heard), -1, -1);
    }

    // The host's notes and the triggered hits in sample order; at one sample the host's first.
    const auto& hits = triggeredHits != nullptr ? *triggeredHits : noTriggeredHits;
    auto fromHost = midi.cbegin();
    auto fromHits = hits.cbegin();
    int done = 0;
    while (fromHost != midi.cend() || fromHits != hits.cend())
    {
        const bool isHit = fromHost == midi.cend()
                           || (fromHits != hits.cend() && (*fromHits).samplePosition < (*fromHost).samplePosition);
        const auto event = isHit ? *fromHits++ : *fromHost++;
        const auto* data = event.data;
        if (event.numBytes != 3)
            continue;
        const auto type = data[0] & 0xF0;
        const bool noteOn = type == 0x90 && data[2] > 0;
        const bool noteOff = type == 0x80 || (type == 0x90 && data[2] == 0);
        if (! noteOn && ! noteOff && type != 0xE0)
            continue;
        const auto p = std::clamp (event.samplePosition, done, numSamples);
        renderSegment (buffer, done, p - done);
        done = p;
        if (noteOn)
        {
            startInverted = isHit && hitsInverted;
            trigger ((float) data[2] / 127.0f, -1, data[1], isHit ? -1 : blockStart + p);
            startInverted = false;
        }
        else if (noteOff)
            noteReleased (data[1]);
        else
            bendRatio = std::exp2 (noterules::bendSemitones ((data[2] << 7) | data[1]) / 12.0);
    }
    renderSegment (buffer, done, numSamples - done);
    if (clean)
        finishCleanBlock (buffer);
}

void Engine::finishCleanBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    // MASTER's glide over the main mix and, as the same values, the slots' own outputs.
    masterGlide.moveTo (params.master(), hostSampleRate);
    const auto n = buffer.getNumSamples();
    constexpr int run = 256;
    float gains[run];
    for (int at = 0; at < n; at += run)
    {
        const auto m = std::min (run, n - at);
        for (int j = 0; j < m; ++j)
            gains[j] = masterGlide.next();
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::multiply (buffer.getWritePointer (c, at), gains, m);
        if (ownOutputs != nullptr)
            ownStage.process (*ownOutputs, at, gains, m);
    }
    safety.setEnabled (safetyLimiterOn (params));
    safety.process (buffer);
}

// The browser's solo slot is heard alone whatever the strips solo (a slot past the ten stands
// for none of them); else the strips' set, with the slot a candidate is heard in when that set
// would leave it out.
std::uint32_t Engine::heardLayers (int soloSlot, int candidateSlot) const noexcept
{
    if (soloSlot >= 0)
        return soloSlot < numSlots ? 1u << soloSlot : 1u << numSlots;
    const auto set = soloed.heard (bank.activeCount());
    return set != 0 && juce::isPositiveAndBelow (candidateSlot, numSlots) ? set | (1u << candidateSlot) : set;
}

void Engine::trigger (float velocity, int soloSlot, int note, juce::int64 hitKey)
{
    startHit (velocity, heardLayers (soloSlot, -1), note, hitKey);
}

void Engine::startHit (float velocity, std::uint32_t heard, int note, juce::int64 hitKey)
{
    hits.fetch_add (1);
    soundingNote = note;
    olderPresses = 0;
    if (juce::isPositiveAndBelow (note, 128))
    {
        auto& held = heldPresses[(size_t) note];
        olderPresses = held;
        held = (juce::uint16) std::min (held + 1, 65535);
    }

    // A transposed stack lasts that much shorter or longer, and so does its length ruling.
    const auto semitones = noterules::transposition (params, note);
    const auto transposeRatio = semitones != 0 ? std::exp2 ((double) semitones / 12.0) : 1.0;

    const auto oldCutoff = cutoffSamples;
    const auto oldFadeStart = fadeStartSamples;
    cutoffSamples = layers.computeCutoffSamples (hostSampleRate);
    if (semitones != 0)
        cutoffSamples /= transposeRatio;
    const auto fadeSeconds = std::clamp (0.15 * cutoffSamples / hostSampleRate, 0.01, 0.12);
    fadeStartSamples = std::max (0.0, cutoffSamples - fadeSeconds * hostSampleRate);

    const auto active = bank.activeCount();
    for (int i = 0; i < active; ++i)
    {
        auto& v = voices[(size_t) i];
        const auto& audio = bank.audio (i);
        if (audio.sample.getNumSamples() == 0)
            continue;

        v.releasing = false;
        startRelease (v, oldCutoff, oldFadeStart);
        if (! LayerSolo::plays (heard, i))
        {
            v.position = -1.0; // its old hit fades as a tail; no new one starts
            continue;
        }

        const auto level = noterules::layerLevel (params, i, velocity);
        if (level <= 0.0f)
        {
            v.position = -1.0; // outside its velocity range: the layer sits this note out
            continue;
        }
        const auto human = hitKey >= 0 ? noterules::humanize (params, i, (std::uint64_t) hitKey) : noterules::Humanized {};
        v.variation = HitVariation();
        v.variation.pitchRatio = human.cents != 0.0 ? transposeRatio * std::exp2 (human.cents / 1200.0) : transposeRatio;
        v.variation.lowPassOctaves = noterules::toneOctaves (params, i, velocity);
        v.variation.startShiftMs = human.startMs;

        v.geom = layers.computeLayerGeom (i);
        chooseTake (v, i);
        const auto off = params.get (SlotKey::off, i) + v.variation.startShiftMs;
        v.delaySamples = off > 0 ? (int) ((double) off * 0.001 * hostSampleRate) : 0;
        v.runner = LayerRunner();
        auto preRoll = layers.preRollFor (i, off);
        if (v.variation.pitchRatio != 1.0)
            preRoll *= v.variation.pitchRatio;
        v.runner.pos = v.position = preRoll;
        if (! v.geom.valid || preRoll >= v.geom.span)
            v.position = -1.0;
        v.elapsed = 0.0;
        v.velocity = level * trialGains[(size_t) i].load (std::memory_order_relaxed);
        if (human.gain != 1.0f)
            v.velocity *= human.gain;
        if ((v.take != 0 && bank.alternates().inverted (i, v.take)) != startInverted)
            v.velocity = -v.velocity;
        v.fx = FXState();
        v.levelGlide = Glide();
        v.gainGlide = Glide();
        hitChains[(size_t) i] = FXGlide();
    }
}

// An alternate plays through the slot's settings as its own sample would: its region is cut
// from its own length, its own rate enters as a reading speed against the sample's (the
// settings' times are the sample's), and the tools' shift joins the hit's start.
void Engine::chooseTake (Voice& v, int slot) noexcept
{
    const auto& takes = bank.alternates();
    const auto count = takes.playableCount (slot);
    v.take = count > 1 ? takes.playableTake (slot, order.next (slot, count, params.get (SlotKey::rr, slot) > 0.5f)) : 0;
    const auto* alternate = v.take != 0 ? takes.audio (slot, v.take) : nullptr;
    if (alternate == nullptr)
    {
        v.take = 0;
        return;
    }
    v.geom = layers.computeLayerGeom (slot, *alternate);
    v.variation.pitchRatio *= alternate->sampleRate / bank.audio (slot).sampleRate;
    v.variation.startShiftMs += takes.shiftMs (slot, v.take);
}

const SlotAudio& Engine::takeAudio (int slot, int take) const noexcept
{
    const auto* alternate = take != 0 ? bank.alternates().audio (slot, take) : nullptr;
    return alternate != nullptr ? *alternate : bank.audio (slot);
}

// Presses of one note are let go oldest first: an off that belongs to a press from before
// the sounding hit (a note struck again while held) leaves the hit be.
void Engine::noteReleased (int note)
{
    if (! juce::isPositiveAndBelow (note, 128) || heldPresses[(size_t) note] == 0)
        return;
    --heldPresses[(size_t) note];
    if (note != soundingNote)
        return;
    if (olderPresses > 0)
    {
        --olderPresses;
        return;
    }
    soundingNote = -1;
    if (params.get (GlobalKey::gate) < 0.5f)
        return;
    const auto seconds = std::clamp ((double) params.get (GlobalKey::gateRelease), 1.0, 500.0) * 0.001;
    for (auto& v : voices)
    {
        if (v.position < 0)
            continue;
        startRelease (v, cutoffSamples, fadeStartSamples, seconds, true);
        v.position = -1.0;
    }
}

HitVariation Engine::playedVariation (const HitVariation& hit) const noexcept
{
    auto played = hit;
    if (bendRatio != 1.0 && params.get (GlobalKey::noteMode) > 0.5f)
        played.pitchRatio *= bendRatio;
    return played;
}

void Engine::startRelease (Voice& v, double hitCutoff, double hitFadeStart, double fadeSeconds, bool evenUnheard) noexcept
{
    // An unheard hit never takes the place of a tail still fading: cutting that would click.
    const bool sounding = v.position >= 0 && v.delaySamples == 0 && (v.elapsed > 0 || (evenUnheard && ! v.releasing));
    if (! sounding)
        return;
    // Only one tail per slot: a tail still fading from an earlier hit is dropped here.
    v.releasing = true;
    v.releaseGeom = v.geom;
    v.releaseRunner = v.runner;
    v.releaseElapsed = v.elapsed;
    v.releaseVelocity = v.velocity;
    v.releaseCutoff = hitCutoff;
    v.releaseFadeStart = hitFadeStart;
    v.releaseFx = v.fx;
    v.releaseVariation = v.variation;
    v.releaseTake = v.take;
    v.releaseGain = 1.0f;
    v.releaseGainStep = (float) (1.0 / std::max (hostSampleRate * fadeSeconds, 1.0));
    v.releaseLevelGlide = v.levelGlide;
    v.releaseGainGlide = v.gainGlide;
    const auto slot = (size_t) (&v - voices.data());
    tailChains[slot] = hitChains[slot];
}

void Engine::endRemovedHits() noexcept
{
    for (int i = 0; i < numSlots; ++i)
    {
        const auto removals = bank.removals (i);
        if (removals == seenRemovals[(size_t) i])
            continue;
        seenRemovals[(size_t) i] = removals;
        auto& v = voices[(size_t) i];
        startRelease (v, cutoffSamples, fadeStartSamples);
        v.position = -1.0;
    }
}

void Engine::renderSegment (juce::AudioBuffer<float>& buffer, int start, int n)
{
    if (n < 1)
        return;

    // The clean engine glides the master over the whole block afterwards.
    const bool clean = playingClean;
    const auto master = clean ? 1.0f : params.master();
    buffer.setNotClear();
    const OutputPair mainMix { buffer.getWritePointer (0), buffer.getNumChannels() >= 2 ? buffer.getWritePointer (1) : nullptr };

    // The clean engine sums each slot's hits into slotSum, which holds so many samples at most.
    if (clean && n > SlotSum::capacity)
    {
        for (int at = 0; at < n; at += SlotSum::capacity)
            renderSegment (buffer, start + at, std::min (SlotSum::capacity, n - at));
        return;
    }

    for (int i = 0; i < numSlots; ++i)
    {
        const auto outputs = SlotOutputs::route (ownOutputs, params, i, mainMix, start);
        if (clean)
            renderDrivenSlot (i, outputs, n);
        else
            renderHits (i, outputs, n, master, nullptr);
    }
}

void Engine::renderDrivenSlot (int slot, const LayerOutputs& outputs, int n)
{
    const auto& v = voices[(size_t) slot];
    const bool sounds = bank.audio (slot).sample.getNumSamples() > 0 && (v.releasing || (v.position >= 0 && slot < bank.activeCount()));
    auto& stage = driveStages[(size_t) slot];
    if (! sounds && stage.quiet())
        return;
    const bool stereo = outputs.first.right != nullptr;
    slotSum.clear (n);
    renderHits (slot, outputs, n, 1.0f, &slotSum);
    // Undriven, the delayed and levelled sum goes straight from the stage's rings to the outputs.
    stage.aim (params.get (SlotKey::drive, slot), params.get (SlotKey::clip, slot), hostSampleRate);
    if (stage.plainAhead (driveGains[(size_t) slot], hostSampleRate))
    {
        withWriter (outputs, [&] (auto& out)
        {
            if (stereo)
                stage.delayInto<true> (slotSum, n, hostSampleRate, [&] (int j, float l, float r) { out.add (j, l, r); });
            else
                stage.delayInto<false> (slotSum, n, hostSampleRate, [&] (int j, float m) { out.add (j, m); });
        });
        return;
    }
    stage.process (slotSum, stereo, n, params.get (SlotKey::drive, slot), params.get (SlotKey::clip, slot),
                   driveGains[(size_t) slot], hostSampleRate);
    withWriter (outputs, [&] (auto& out)
    {
        if (stereo)
            for (int j = 0; j < n; ++j)
                out.add (j, slotSum.left[(size_t) j], slotSum.right[(size_t) j]);
        else
            for (int j = 0; j < n; ++j)
                out.add (j, slotSum.left[(size_t) j]);
    });
}

void Engine::renderHits (int i, const LayerOutputs& outputs, int n, float master, SlotSum* sum)
{
    {
        auto& v = voices[(size_t) i];
        const auto& audio = bank.audio (i);
        if (audio.sample.getNumSamples() == 0)
            return;
        // A slot above the count only finishes the tail its removal left.
        const auto active = bank.activeCount();
        const bool clean = sum != nullptr;
        // The tail, if any, goes into the slot's sum first; the hit alone is then its first sound.
        const bool first = ! v.releasing;
        if (v.releasing)
            renderRelease (v, i, outputs, n, master, sum);
        if (v.position < 0 || i >= active)
            return;

        const auto t0 = v.elapsed;
        v.elapsed += n;
        // A muted hit's time runs on while its read position stands still.
        if (params.get (SlotKey::mute, i) > 0.5f)
            return;

        int d = 0;
        if (v.delaySamples > 0)
        {
            d = std::min (v.delaySamples, n);
            v.delaySamples -= d;
            if (d == n)
                return;
        }

        const auto mix = params.get (SlotKey::mix, i);
        auto amplitude = mix * mix * v.velocity * master;
        if (params.get (SlotKey::pol, i) > 0.5f)
            amplitude = -amplitude;

        LayerParams lp;
        SlotFX fx;
        const LayerRenderer::CutoffPair cut { cutoffSamples, fadeStartSamples };
        const auto played = playedVariation (v.variation);
        layers.prepareLayer (lp, fx, i, hostSampleRate, v.geom, &cut, amplitude, params.get (SlotKey::off, i) + played.startShiftMs,
                             &played);

        // The runner and the filter memories live in locals for the loop (which the compiler
        // knows the output stores cannot touch) and go back to the voice after it.
        const auto punch = params.punch();
        const auto& heard = takeAudio (i, v.take);
        auto runner = v.runner;
        auto fxState = v.fx;
        bool ended = false;
        double readIndex = 0, step = 0;
        float edgeGain = 0, envelope = 0;
        // The clean engine's filters, EQ, drive and clip glide too, the chain designed anew
        // every few samples while they move; drive keeps compensating the layer's own gain.
        const auto driveGain = lp.gain;
        driveGains[(size_t) i] = driveGain;
        if (clean)
            hitChains[(size_t) i].moveTo (SlotFX::settingsOf (params, i, played.lowPassOctaves), hostSampleRate);
        withRoad (clean, v.sinc, hitReads[(size_t) i], rateCopies.of (i, heard), v.levelGlide, v.gainGlide, amplitude, lp, hostSampleRate, [&] (auto& road)
        {
            const auto span = [&] (const SlotFX& chain, int from, int to)
            {
                bool stopped = false;
                // A copy whose address never leaves the loop, so the output stores cannot touch it
                // and its settings stay in registers.
                const auto held = lp;
                withSink<std::decay_t<decltype (road)>::glides> (chain, fxState, outputs, sum, first, [&] (auto& sink, auto& out)
                {
                    if constexpr (std::decay_t<decltype (road)>::readsRuns)
                    {
                        // The clean read costs most: the steps decide a run's positions first, then
                        // the run is read at once (see CleanRoad::readRun), then levelled.
                        constexpr int runLength = 32;
                        double index[runLength], speed[runLength];
                        float edges[runLength], envelopes[runLength], left[runLength], right[runLength];
                        for (int j = from; j < to && ! stopped; j += runLength)
                        {
                            const auto m = std::min (runLength, to - j);
                            const auto got = layer::advanceRun (held, runner, t0 + j, m, punch, index, edges, envelopes, speed);
                            stopped = got < m;
                            road.readRun (heard.sample, index, speed, got, left, right);
                            if (! road.gliding())
                            {
                                // At rest the glides give the same two values all run long.
                                const auto gain = road.gain(), level = road.level();
                                for (int k = 0; k < got; ++k)
                                    sink.add (StereoValue { left[k], right[k] }, edges[k] * gain, envelopes[k] * level, out, j + k);
                                continue;
                            }
                            for (int k = 0; k < got; ++k)
                            {
                                const auto gain = road.gain();
                                sink.add (StereoValue { left[k], right[k] }, edges[k] * gain, envelopes[k] * road.level(), out, j + k);
                            }
                        }
                    }
                    else
                    {
                        for (int j = from; j < to; ++j)
                        {
                            if (! layer::advance (held, runner, t0 + j, punch, readIndex, edgeGain, envelope, step))
                            {
                                stopped = true;
                                break;
                            }
                            const auto gain = road.gain();
                            sink.add (road.read (heard.sample, readIndex, step), edgeGain * gain, envelope * road.level(), out, j);
                        }
                    }
                });
                return stopped;
            };
            // The designed engine's loop stays a single span, compiled in place as it always was.
            if constexpr (std::decay_t<decltype (road)>::glides)
                ended = forEachChainSpan (hitChains[(size_t) i], fx, d, n, hostSampleRate, driveGain, span);
            else
                ended = span (fx, d, n);
        });
        v.runner = runner;
        v.fx = fxState;
        v.position = ended ? -1.0 : runner.pos;
    }
}

void Engine::renderRelease (Voice& v, int slot, const LayerOutputs& outputs, int n, float master, SlotSum* sum)
{
    const auto& audio = takeAudio (slot, v.releaseTake);
    const auto t0 = v.releaseElapsed;
    v.releaseElapsed += n;

    if (params.get (SlotKey::mute, slot) > 0.5f)
    {
        v.releaseGain -= (float) n * v.releaseGainStep;
        v.releasing = v.releaseGain > 0;
        return;
    }

    const auto mix = params.get (SlotKey::mix, slot);
    auto amplitude = mix * mix * v.releaseVelocity * master;
    if (params.get (SlotKey::pol, slot) > 0.5f)
        amplitude = -amplitude;

    LayerParams lp;
    SlotFX fx;
    const LayerRenderer::CutoffPair cut { v.releaseCutoff, v.releaseFadeStart };
    const auto played = playedVariation (v.releaseVariation);
    layers.prepareLayer (lp, fx, slot, hostSampleRate, v.releaseGeom, &cut, amplitude,
                         params.get (SlotKey::off, slot) + played.startShiftMs, &played);

    const auto punch = params.punch();
    double readIndex = 0, step = 0;
    float edgeGain = 0, envelope = 0;
    const auto driveGain = lp.gain;
    driveGains[(size_t) slot] = driveGain;
    if (playingClean)
        tailChains[(size_t) slot].moveTo (SlotFX::settingsOf (params, slot, played.lowPassOctaves), hostSampleRate);
    withRoad (playingClean, v.sinc, tailReads[(size_t) slot], rateCopies.of (slot, audio), v.releaseLevelGlide, v.releaseGainGlide, amplitude, lp,
              hostSampleRate, [&] (auto& road)
    {
        const auto span = [&] (const SlotFX& chain, int from, int to)
        {
            const auto held = lp; // as in renderSegment
            withSink<std::decay_t<decltype (road)>::glides> (chain, v.releaseFx, outputs, sum, true, [&] (auto& sink, auto& out)
            {
                for (int j = from; j < to; ++j)
                {
                    if (v.releaseGain <= 0 || ! layer::advance (held, v.releaseRunner, t0 + j, punch, readIndex, edgeGain, envelope, step))
                    {
                        v.releasing = false;
                        return;
                    }
                    const auto factor = road.level() * v.releaseGain * envelope;
                    v.releaseGain -= v.releaseGainStep;
                    const auto gain = road.gain();
                    sink.add (road.read (audio.sample, readIndex, step), edgeGain * gain, factor, out, j);
                }
            });
            return ! v.releasing;
        };
        if constexpr (std::decay_t<decltype (road)>::glides)
            forEachChainSpan (tailChains[(size_t) slot], fx, 0, n, hostSampleRate, driveGain, span);
        else
            span (fx, 0, n);
    });
}
