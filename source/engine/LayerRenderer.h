#pragma once

#include "engine/LayerTypes.h"
#include "engine/SlotFX.h"
#include "slots/SlotBank.h"

#include <vector>

// One layer's sound as the settings shape it, shared by live playback and every offline
// render: its region and edge fades, its shaping values, how long it lasts, the length
// ruling, and the offline renders behind the phase check, FIX PHASE and the cook. It reads
// the slots' audio and the live parameter values and holds no state of its own, so every
// method may be called from any thread that may read the audio: the audio thread while it
// holds the sample lock, the message thread always.
class LayerRenderer
{
public:
    static constexpr float ownOffset = -1000000.0f; // renderSlotMono: use the slot's own time offset
    static constexpr int ownPolarity = -1;          // renderSlotMono: use the slot's own polarity

    // The length ruling in force for a hit, in output samples.
    struct CutoffPair
    {
        double cutoff, fadeStart;
    };

    LayerRenderer (const SlotBank&, const LiveParams&);

    const LiveParams& params() const noexcept { return live; }
    const SlotBank& slots() const noexcept { return bank; }

    double tuneMultiplier (int slot) const;
    float punchGain (double seconds) const;
    LayerGeom computeLayerGeom (int slot) const;
    // The same region cut from other audio played through the slot's settings (an alternate).
    LayerGeom computeLayerGeom (int slot, const SlotAudio&) const;
    void fillLayerShaping (LayerParams&, int slot, double outputRate) const;
    bool layerStep (const LayerParams&, LayerRunner&, double t, double& readIndex, float& edgeGain,
                    float& envelope, double& step) const;
    double layerEndSeconds (int slot, const LayerGeom&, double preRoll) const;

    // Fills the layer's shaping values and prepares its effects: the one setup every renderer,
    // live or offline, performs before its sample loop. Live notes may vary the layer; offline
    // renders never do.
    void prepareLayer (LayerParams&, SlotFX&, int slot, double outputRate, const LayerGeom&,
                       const CutoffPair* cutoff, float amplitude, float offsetMs,
                       const HitVariation* variation = nullptr) const;

    // Source samples skipped at a hit's start by a negative time offset, at nominal pitch.
    double preRollFor (int slot, float offsetMs) const;
    // How long a slot's layer lasts from the trigger, including a positive offset's delay;
    // 0 when it cannot play. The length ruling takes the Base's or the longest of these.
    double slotSoundingSeconds (int slot) const;

    // The length ruling: the Base's layer when it counts, else the longest of the others.
    double computeCutoffSamples (double outputRate) const;
    // Pieces of the length ruling, shared by computeCutoffSamples and the cook.
    bool countsForLength (int slot) const;
    double longestLayerSamples (double outputRate) const; // over slots 1.. that count
    // The cook's length: the ruling, except that a Base which counts but cannot sound passes
    // the ruling on to the other layers (live playback keeps the plain ruling).
    double cookLengthSamples (double outputRate) const;

    // Message thread (any thread on slots nothing changes, a cooked recipe's): a slot below the
    // given count holding a sample, mixed in, not muted, and with a velocity range some note
    // plays (a layer no note plays is left out of every render).
    bool slotAudible (int slot, int activeSlots) const;
    // Message thread: when the slot's detected hit starts, in milliseconds of playback.
    double onsetTimeMs (int slot) const;

    // Message thread (they allocate; any thread but the audio thread on slots nothing changes,
    // a cooked recipe's): one slot's layer alone from a fresh hit, offline. Mono at
    // 44.1 kHz, numSamples long, at the given offset and polarity (0 upright, 1 inverted, or
    // the slot's own); stereo into the caller's buffer at its length, summed in.
    std::vector<float> renderSlotMono (int slot, int numSamples, float offsetMs, int polarity) const;
    // The same render into a caller's buffer, so repeated renders reuse one allocation.
    void renderSlotMonoInto (std::vector<float>& out, int slot, int numSamples, float offsetMs, int polarity) const;
    // The same render of other audio through the slot's settings (one of its alternates).
    void renderTakeMonoInto (std::vector<float>& out, int slot, const SlotAudio&, int numSamples, float offsetMs, int polarity) const;
    // With a variation and a level, the layer as a note plays it (transposed, its low-pass
    // closed, at that level); without, as the cook plays it.
    void renderSlotStereoInto (juce::AudioBuffer<float>& out, int slot, double outputRate,
                               const HitVariation* variation = nullptr, float level = 1.0f) const;

private:
    // renderSlotStereoInto's clean engine: the layer read and filtered into its sum before drive
    // and clip, then through the slot's drive stage, added into left and right from `start`.
    void renderDrivenInto (float* left, float* right, int slot, const LayerParams&, const SlotFX&, double preRoll, int start,
                           int numSamples) const;

    const SlotBank& bank;
    const LiveParams& live;
};
