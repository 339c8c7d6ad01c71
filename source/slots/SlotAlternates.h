#pragma once

#include "params/SlotTable.h"
#include "slots/SlotSnapshot.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <memory>
#include <vector>

class SlotBank;

// The alternate takes of every slot: take 0 is the slot's own sample (held by the bank), takes
// 1..7 live here. The message thread adds, removes and relinks them; the buffers change hands
// by the bank's swap under the sample lock, so the audio thread reads them (and the list of
// playable takes) only while it holds that lock, as it reads the slots' own samples.
class SlotAlternates
{
public:
    static constexpr int maxTakes = 8; // the slot's own sample and seven more

    explicit SlotAlternates (SlotBank&);

    // Message thread: decodes and analyses a file as a slot's sample is, and adds it as the
    // slot's next take; false (nothing changes) when it cannot be read or the slot is full.
    bool add (int slot, const juce::File&);
    // Message thread: audio in memory as the next take (an unpacked formula's stored audio).
    bool addAudio (int slot, juce::AudioBuffer<float>, double sampleRate, const juce::String& name, const juce::String& path);
    // Message thread: a take whose file is gone, kept by its path until it is relinked.
    bool addMissing (int slot, const juce::String& path);
    // Message thread: a take as another bank holds it, its audio shared rather than copied.
    bool addTake (int slot, AlternateTake);
    // Message thread: true when the file brings back one of the slot's missing takes (the same
    // file name, letter case aside); that take is read from it. The take's number, else 0.
    int relink (int slot, const juce::File&);
    // Message thread: take 1..7 leaves the slot, the later ones move down.
    void remove (int slot, int take);
    // Message thread: every take but the slot's own sample leaves.
    void clear (int slot);
    // Message thread: the slot's takes as a snapshot had them (their audio shared), in place of
    // those it holds; nothing happens when they already stand so.
    void restore (int slot, const std::vector<AlternateTake>&);
    // Message thread: the slot's takes as they stand, their audio shared.
    std::vector<AlternateTake> takesOf (int slot) const;
    // Message thread: the tools' correction of take 1..7 against the reference.
    void setCorrection (int slot, int take, float shiftMs, bool inverted);

    // Message thread: takes past the slot's own sample, 0..7, missing ones included.
    int extraCount (int slot) const noexcept;
    // Message thread: take 1..7 (an empty take for any other number).
    const AlternateTake& take (int slot, int number) const noexcept;
    int countMissing() const noexcept;

    // Audio thread under the sample lock, or the message thread: the takes that can play, the
    // slot's own sample first; `number` 0 is always the own sample.
    int playableCount (int slot) const noexcept;
    int playableTake (int slot, int index) const noexcept;
    // Audio thread under the sample lock, or the message thread: take 1..7's audio, null for 0
    // or a missing take (the caller reads the bank's own sample for take 0).
    const SlotAudio* audio (int slot, int number) const noexcept;
    float shiftMs (int slot, int number) const noexcept;
    bool inverted (int slot, int number) const noexcept;

private:
    // What the audio thread reads of one take: plain values, written under the sample lock only.
    struct Playing
    {
        const SlotAudio* audio = nullptr;
        float shiftMs = 0.0f;
        bool inverted = false;
    };
    struct SlotPlay
    {
        std::array<Playing, maxTakes> takes {};
        std::array<std::int8_t, maxTakes> playable {}; // take numbers, the own sample first
        int playableCount = 1;
    };

    // Message thread: hands the slot's takes as they now stand to the audio thread.
    void publish (int slot);

    SlotBank& bank;
    std::array<std::array<AlternateTake, maxTakes - 1>, numSlots> takes;
    std::array<int, numSlots> counts {};
    std::array<SlotPlay, numSlots> play {};
};
