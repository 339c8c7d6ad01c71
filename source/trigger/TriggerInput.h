#pragma once

#include "trigger/LatestRecord.h"
#include "trigger/TriggerDetector.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

// The plug-in's trigger input as the audio thread runs it: the detector on the input bus, each
// hit turned into the root's note-on with the hit's velocity at the output sample where the
// stack's onset lands on the recorded onset once the host has compensated the latency, and the
// input itself, delayed by that latency, mixed into the output.
class TriggerInput
{
public:
    // Message thread (allocates): ready for blocks of up to maxBlock samples at this rate.
    void prepare (double sampleRate, int maxBlock);

    // Any thread, after prepare: the latency the host compensates while the input is on: the
    // detector's lookahead plus room for the stack's own lead, 5 ms in all at most.
    int latencySamples() const noexcept { return latency.load(); }

    // Any thread: how many samples into its own hit the stack's onset lies; the note starts that
    // much earlier (at most the room the latency leaves for it).
    void setStackLead (int samples) noexcept { lead.store (std::max (samples, 0)); }
    // Any thread: the lead last set.
    int stackLead() const noexcept { return lead.load(); }

    // Any thread: ALIGN's fit of the stack to the learned kick: `shift` samples later (earlier
    // when negative, as far as the latency leaves room) and, when `inverted`, the triggered
    // hits upside down.
    void setAlignment (int shift, bool inverted) noexcept
    {
        alignShift.store (shift);
        alignInverted.store (inverted);
    }
    // Any thread: whether the triggered hits play upside down.
    bool invertsHits() const noexcept { return alignInverted.load(); }
    // Message thread, after prepare: how far a hit's note may start before the recorded onset
    // plus the detector's lookahead: the stack's lead and ALIGN's shift share it.
    int earliestRoom() const noexcept { return leadRoom; }
    // Message thread: the template last offered or handed back, as the recipe keeps it.
    const KickTemplate& keptTemplate() const noexcept { return kept; }

    // Any thread: the next block takes its template from the last clear hits (LEARN).
    void requestLearn() noexcept { learnWanted.store (true); }
    // Message thread: the template matched from the next block on (the empty one: nothing
    // learned), as a restored recipe holds it. It stays through prepare; one of another rate is
    // kept but not used.
    void offerTemplate (const KickTemplate&) noexcept;
    // Message thread: forgets the template.
    void forgetTemplate() noexcept { offerTemplate ({}); }
    // Message thread: the template LEARN took since the last call, into `into` (for the recipe
    // to keep); false when LEARN took none.
    bool takeLearned (KickTemplate& into) noexcept;
    // Any thread: whether a learned template is in use.
    bool hasTemplate() const noexcept { return learned.load(); }
    // Any thread: hits played since prepare, and the detection band's level over the last block.
    int hitCount() const noexcept { return hits.load(); }
    // Any thread: the velocity (0..1) of the last hit played.
    float lastVelocity() const noexcept { return velocity.load(); }
    float bandLevel() const noexcept { return level.load(); }

    // Audio thread: hears one block of the input (before the output is rendered over it) and
    // adds to `midi` the note-ons (with the note-off of the hit before) due in this block.
    // `midi` must hold room for them (see prepare's callers); nothing is allocated here.
    void listen (const float* const* input, int numChannels, int numSamples, const TriggerSettings&, int rootNote,
                 juce::MidiBuffer& midi) noexcept;

    // Audio thread: when the input is switched off, lets go of the last triggered note and
    // starts afresh the next time it is on.
    void stop (juce::MidiBuffer& midi) noexcept;

    // Audio thread, after listen and the render: adds the input heard in this block, delayed by
    // the latency and `laterBy` more (the output stage's own look-ahead, so the recording stays
    // on the stack it triggered), into the output at `mix` (0..1).
    void mixDelayedInput (juce::AudioBuffer<float>& output, int numSamples, float mix, int laterBy = 0) const noexcept;

private:
    struct Due
    {
        std::int64_t at;
        juce::uint8 velocity;
    };
    static constexpr int maxDue = 64;

    TriggerDetector detector;
    std::atomic<int> latency { 0 }, lead { 0 }, hits { 0 }, alignShift { 0 };
    std::atomic<bool> alignInverted { false };
    std::atomic<float> level { 0.0f }, velocity { 0.0f };
    std::atomic<bool> learnWanted { false }, learned { false };
    // The template both ways between the threads, and the one last offered (message thread).
    LatestRecord<KickTemplate> offered, taken;
    KickTemplate kept;
    int leadRoom = 0;
    bool running = false;
    int heldNote = -1;
    Due due[maxDue] {};
    int dueCount = 0;
    TriggerHit found[maxDue] {};

    std::vector<float> delayed[2]; // the input's recent samples, to be mixed in late
    std::int64_t mask = 0, blockStart = 0;
    int delayedChannels = 0;
};
