#pragma once

#include "engine/AlternateOrder.h"
#include "engine/CleanReader.h"
#include "engine/FXGlide.h"
#include "engine/Glide.h"
#include "engine/LayerRenderer.h"
#include "engine/LayerSolo.h"
#include "engine/OwnOutputStage.h"
#include "engine/SessionRateCopies.h"
#include "engine/SlotDriveStage.h"
#include "engine/SlotOutputs.h"
#include "engine/TruePeakLimiter.h"
#include "engine/Voice.h"
#include "params/EngineSetting.h"

#include <array>
#include <cmath>
#include <atomic>

// The live instrument: one voice per slot, hits started at their exact sample, each layer
// rendered through its effects and summed, a retriggered hit fading out as a 4 ms tail. How a
// note plays each layer (velocity, CHROMATIC transposition and the pitch wheel, humanize) comes
// from noterules; with the gate on, the note's release fades the hit by the same road.
// process and everything it calls run on the audio thread and never allocate, wait or touch
// the recipe tree; a block in which a sample swap holds the slots' lock stays silent.
// The engine setting picks how a block sounds: the designed engine as it always was, or the
// clean engine, which reads every layer through a CleanReader, glides the master and each
// layer's level and gain, shapes each slot's sum by its drive and clip without aliasing
// (SlotDriveStage, a fixed delay), and ends in the safety limiter (its look-ahead the rest of
// the latency).
class Engine : public SlotBank::Observer
{
public:
    // Message thread: registers with the bank so a swapped sample stops its slot's hit.
    Engine (SlotBank&, const LayerRenderer&);

    // Audio or host thread, between blocks: the output rate every later hit and block uses;
    // notes held before are forgotten (a host that stops playing may never send their offs).
    void prepare (double sampleRate) noexcept;
    // Message thread, after prepare: the slots' samples read at the output rate (see
    // SessionRateCopies), which the clean engine's untuned hits copy; a load or clear remakes
    // its slot's by itself.
    void refreshRateCopies();
    // Message thread: what those copies hold, in bytes.
    size_t rateCopyBytes() const noexcept { return rateCopies.bytes(); }
    // Audio thread: clears the buffer and plays the block's notes, note-offs and pitch wheel
    // (and a pending audition) into it, the main mix; with slot outputs (cleared by the caller,
    // as long as the buffer), the layers routed there sound on them (see SlotOutputs). Hits
    // found in a recording (the trigger's notes) play beside the host's notes, never humanized:
    // the drummer's own timing and level are the variation.
    void process (juce::AudioBuffer<float>&, const juce::MidiBuffer&, const SlotOutputs* = nullptr,
                  const juce::MidiBuffer* triggeredHits = nullptr);
    // Audio thread, before process: where the block starts on the host's timeline while it
    // plays (humanize draws by it, so a bounce repeats); -1 when the host is not playing.
    void setTimelinePosition (juce::int64 samples) noexcept { timelineStart = samples; }
    // Audio thread, before process: the triggered hits play upside down (ALIGN's polarity for
    // the stack against a recorded kick); the host's notes never do.
    void setTriggeredHitsInverted (bool inverted) noexcept { hitsInverted = inverted; }

    // Audio thread, with the sample lock held (process holds it). With a solo slot, only that
    // slot's layer starts, else only the strips' soloed layers when there are any; the others'
    // hits end as on a retrigger. A hit from a note carries
    // its number (-1 for none: the root) and, to be humanized when humanize is on, its key (its
    // place on the timeline; -1 for none).
    void trigger (float velocity, int soloSlot = -1, int note = -1, juce::int64 hitKey = -1);
    // Audio thread: a note's release lets go of its oldest press; with the gate on, when that
    // press started the hit still sounding, the hit fades over the release.
    void noteReleased (int note);
    void renderSegment (juce::AudioBuffer<float>& buffer, int start, int numSamples);
    // Audio thread: a slot's hit and tail into its outputs (sum null: the designed engine), or
    // into the slot's sum before drive and clip (the clean engine).
    void renderHits (int slot, const LayerOutputs&, int numSamples, float master, SlotSum* sum);
    void renderRelease (Voice&, int slot, const LayerOutputs&, int numSamples, float master, SlotSum* sum);

    // Any thread: ask for one hit without a note at the start of the next block, at the hit
    // velocity (hitvelocity::noteless); with a solo slot (the sample browser's SOLO), that
    // slot's layer alone. With a heard slot (the solo slot when soloing), the hit plays at the
    // velocity nearest the hit velocity that slot answers, so a candidate there is heard, and
    // it plays even when the strips' SOLO leaves its slot out.
    void requestAudition (int soloSlot = -1, int heardSlot = -1) noexcept
    {
        auditionSolo.store (soloSlot);
        auditionHeard.store (heardSlot >= 0 ? heardSlot : soloSlot);
        auditionPending.store (true);
    }
    bool isAuditionPending() const noexcept { return auditionPending.load(); }
    // Any thread: a level for a slot's next hits on top of everything else (the sample
    // browser plays a candidate level-matched); 1 leaves the slot as designed.
    // A gain that is not a number leaves the slot as designed; the rest is held to 0..16.
    void setTrialGain (int slot, float gain) noexcept
    {
        trialGains[(size_t) slot].store (std::isfinite (gain) ? juce::jlimit (0.0f, 16.0f, gain) : 1.0f);
    }
    float trialGain (int slot) const noexcept { return trialGains[(size_t) slot].load(); }
    // Any thread (the owner's methods say which): the layers the strips' SOLO plays alone.
    LayerSolo& layerSolo() noexcept { return soloed; }
    const LayerSolo& layerSolo() const noexcept { return soloed; }
    // Any thread (the owner's methods say which): which alternate each slot's hits play.
    AlternateOrder& alternateOrder() noexcept { return order; }
    // Any thread (the limiter's own methods say which): the clean engine's master safety stage;
    // the meter reads its reduction.
    TruePeakLimiter& safetyLimiter() noexcept { return safety; }
    // Any thread: how many samples the output lags the notes with the engine the recipe has
    // now: in the clean engine the drive stage's delay and the limiter's look-ahead, none in the
    // designed one.
    int latencySamples() const noexcept;
    // Any thread: the same for a given engine.
    static int latencyOf (EngineKind) noexcept;
    // Any thread: one more on every hit; the editor's cauldron watches it.
    int triggerCount() const noexcept { return hits.load(); }

    // Audio thread, or any thread while no block runs (tests): the voices and the ruling.
    const Voice& voice (int slot) const noexcept { return voices[(size_t) slot]; }
    Voice& voice (int slot) noexcept { return voices[(size_t) slot]; }
    double sampleRate() const noexcept { return hostSampleRate; }
    double cutoff() const noexcept { return cutoffSamples; }
    double fadeStart() const noexcept { return fadeStartSamples; }

private:
    void sampleSwapped (int slot) noexcept override;
    void slotsChanged (bool audioChanged) override;
    // Audio thread: a hit still sounding goes on as a tail fading over 4 ms, or the gate's
    // release (dropping the one before it), with the cutoff it was started under.
    // A hit that has not sounded yet goes without a tail, unless `evenUnheard` (the gate's
    // release of a hit let go at its own sample, which then fades from its first sample) and
    // no earlier tail still fades.
    void startRelease (Voice&, double hitCutoff, double hitFadeStart, double fadeSeconds = 0.004,
                       bool evenUnheard = false) noexcept;
    // Audio thread: the layers a hit starts, as bits (0: every one); see trigger and requestAudition.
    std::uint32_t heardLayers (int soloSlot, int candidateSlot) const noexcept;
    // Audio thread: trigger's work, for the layers in `heard`.
    void startHit (float velocity, std::uint32_t heard, int note, juce::int64 hitKey);
    // The variation a block renders a hit with: the note's, and the pitch wheel's in CHROMATIC.
    HitVariation playedVariation (const HitVariation&) const noexcept;
    // Audio thread: a slot that fell above the count stops its hit, by the same fade.
    void endRemovedHits() noexcept;
    // Audio thread: the next hit's alternate for the slot, and what it changes in the hit.
    void chooseTake (Voice&, int slot) noexcept;
    const SlotAudio& takeAudio (int slot, int take) const noexcept;
    // Audio thread, clean engine: a slot's hits summed, through its drive and clip (or their
    // delay), into its outputs.
    void renderDrivenSlot (int slot, const LayerOutputs&, int numSamples);
    // Audio thread, clean engine: the master's glide and the safety limiter over the block.
    void finishCleanBlock (juce::AudioBuffer<float>&) noexcept;

    SlotBank& bank;
    const LayerRenderer& layers;
    const LiveParams& params;
    const SlotOutputs* ownOutputs = nullptr; // this block's, from process
    bool hitsInverted = false, startInverted = false; // see setTriggeredHitsInverted

    std::array<Voice, numSlots> voices;
    // The clean engine's reads of each slot's hit and of its release tail, made here (they
    // allocate) so that reading never does.
    std::array<CleanReader, numSlots> hitReads, tailReads;
    SessionRateCopies rateCopies;
    // Their glides of each slot's filters, EQ, drive and clip, for the hit and for its tail.
    std::array<FXGlide, numSlots> hitChains, tailChains;
    // The clean engine's drive and clip of each slot's sum, the sum of the slot being rendered,
    // and the gain each slot's drive compensates (its last hit's).
    std::array<SlotDriveStage, numSlots> driveStages;
    SlotSum slotSum;
    std::array<float, numSlots> driveGains {};
    TruePeakLimiter safety;
    OwnOutputStage ownStage; // the slots' own outputs' MASTER and look-ahead, as the main mix's
    Glide masterGlide;
    bool playingClean = false; // the engine the last block played
    LayerSolo soloed;
    AlternateOrder order;
    std::array<std::atomic<float>, numSlots> trialGains; // 1 each, set in the constructor
    std::array<juce::uint32, numSlots> seenRemovals {};
    std::atomic<bool> auditionPending { false };
    std::atomic<int> auditionSolo { -1 };
    std::atomic<int> auditionHeard { -1 };
    std::atomic<int> hits { 0 };
    double hostSampleRate = 44100.0;
    std::array<juce::uint16, 128> heldPresses {}; // per note, its presses not yet let go
    int soundingNote = -1;             // the note whose hit sounds, for the gate
    int olderPresses = 0;              // its presses still held from before that hit
    double bendRatio = 1.0;            // the pitch wheel as a reading-speed factor
    juce::int64 timelineStart = -1;
    juce::int64 samplesPlayed = 0;     // the hit key when the host's timeline stands still
    juce::int64 blockStart = 0;        // the hit key of this block's first sample
    double cutoffSamples = 0.0;
    double fadeStartSamples = 0.0;
};
