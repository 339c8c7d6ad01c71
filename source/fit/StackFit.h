#pragma once

#include "fit/FitFeatures.h"
#include "fit/SlotRole.h"

#include <optional>

class LayerRenderer;

// How a candidate kick would sum with the stack around one slot: the stack is pictured once
// (rendered, on the message thread) and every candidate is then judged from its cached
// features alone (any thread), so thousands can be ranked while the producer listens.
namespace stackfit
{
// The stack without the target slot, as the candidate would meet it.
struct StackPicture
{
    slotrole::Role role = slotrole::Role::body; // the target slot's job
    bool hasStack = false;       // another layer sounds
    FitFeatures stack;           // the other layers' sum, measured as a file would be
    double stackOnsetMs = 0.0;   // where the sum's hit starts after the trigger
    double slotOffsetMs = 0.0;   // the target slot's own time offset (for ALIGN off)
    double levelLufs = -18.0;    // the loudness a candidate is heard at in the stack
    std::optional<FitFeatures> current; // the target slot's own sample, raw, when it holds one
    double referencePitchHz = 0.0;      // the loudest pitched other layer, as played; 0 for none
    std::optional<int> root;            // MATCH TUNE's root, pitch class 0 = C, when chosen
    bool align = true, phase = true;    // the browser's switches

    // Equal pictures judge every candidate alike: nothing to rank again.
    bool operator== (const StackPicture& o) const
    {
        return role == o.role && hasStack == o.hasStack && stack == o.stack && stackOnsetMs == o.stackOnsetMs && slotOffsetMs == o.slotOffsetMs
               && levelLufs == o.levelLufs && current == o.current && referencePitchHz == o.referencePitchHz && root == o.root
               && align == o.align && phase == o.phase;
    }
    bool operator!= (const StackPicture& o) const { return ! (*this == o); }
};

// Message thread (renders): the picture for a target slot.
StackPicture picture (const LayerRenderer&, int activeSlots, int targetSlot, std::optional<int> root, bool align, bool phase);

struct Score
{
    double lowEndDb = 0.0;    // the sub of stack + candidate against their separate energies (0 = nothing lost)
    double rawLowEndDb = 0.0; // the same before PHASE (upright, no offset)
    int polarity = 1;         // what PHASE would give the candidate
    double offsetMs = 0.0;
    double transientDb = 0.0; // the stack's crest over its first 10 ms with the candidate, against without
    double masking = 0.0;     // the share of the candidate's energy in bands the stack fills, outside the slot's job, 0..1
    std::optional<double> keyCents; // off the root (or the stack's pitch), within +-600
    double gapFill = 0.0;     // the candidate's share in the band the stack lacks most, 0..1
    double roleFit = 0.0;     // how well it does the slot's job (slotrole::fit), 0..1
    double total = 0.0;       // 0..100, higher fits better

    // Cancellation that only PHASE saves: worth saying, since without it the layer would thin the sub.
    bool cancelsBeforePhase() const noexcept { return rawLowEndDb < -3.0 && lowEndDb > rawLowEndDb + 3.0; }
};

// Any thread: a candidate's score against a picture: how it sums with the stack, scaled by how
// well it does the slot's job (a candidate that does none of it keeps 30 % of its score).
Score score (const StackPicture&, const FitFeatures&);

// Any thread: what holds a score below 70 down most, in one line ("nothing below 120 Hz for the
// low end", "thins the stack's low end by 6.2 dB"); empty for a good fit.
juce::String why (const StackPicture&, const FitFeatures&, const Score&);

// The band the stack lacks most, and one line saying so ("no click above 2 kHz").
struct Gap
{
    std::optional<FitFeatures::Band> band; // none: nothing missing
    juce::String line;
};
Gap gap (const StackPicture&);

// Any thread: how far two kicks are apart in pitch, decay and spectral balance (level plays no
// part); 0 for the same sound.
double distance (const FitFeatures&, const FitFeatures&);

// How the browser and the command line order candidates.
enum class Order { fitsBest, fillsGap, similar };

// A candidate judged against a picture: its score, and how far it is from the slot's current
// sample (none when the slot is empty).
struct Judged
{
    Score score;
    std::optional<double> distance;
};

// Any thread.
Judged judge (const StackPicture&, const FitFeatures&);

// Any thread: indices of the candidates in order, best first (nearest first for `similar`,
// which falls back to `fitsBest` when nothing is judged with a distance); the unjudged
// (nullptr) last. Ties keep the given order.
std::vector<int> order (const std::vector<const Judged*>&, Order);

struct Ranked
{
    int index;    // into the candidates given
    Judged judged;
};
// Any thread: judges every candidate that has features (nullptr: not known yet) and orders them.
std::vector<Ranked> rank (const StackPicture&, const std::vector<const FitFeatures*>&, Order);

// The gain (dB) that plays a candidate at the loudness of the slot's current sample (or of the
// stack's layers in an empty slot), within +-24 dB; 0 for silence.
double levelMatchDb (const StackPicture&, const FitFeatures&);
} // namespace stackfit
