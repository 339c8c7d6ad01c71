#pragma once

#include "engine/CleanReader.h"
#include "slots/SlotBank.h"

#include <array>
#include <memory>

// A slot's sample already read at the session's rate: sample k of the copy is what the clean
// read gives at source position k * ratio (ratio: the sample's rate over the session's), read by
// a CleanReader the way a played hit reads it, so a hit that reads at exactly that ratio from a
// position on its grid (untuned, no drop, a whole start) copies instead of reading: the same
// values to the bit, at a fraction of the cost. Anything else reads through the reader as before.
// The copy keeps its source alive, so its identity tells whether it still belongs to the audio
// a hit plays.
struct RateCopy
{
    std::shared_ptr<const SlotAudio> source;
    double ratio = 0.0;
    juce::AudioBuffer<float> audio; // one or two channels, as the source

    // Message thread (it allocates and reads the whole sample): the copy of source at the
    // session's rate, or null where no copy pays (equal rates, a speed past the reader's reach,
    // an empty sample).
    static std::shared_ptr<const RateCopy> make (std::shared_ptr<const SlotAudio> source, double sessionRate);

    // Any thread, the audio thread included: count samples read from heard at index + j * speed
    // into left and right, from the copy; false, nothing written, where the copy does not stand
    // for those reads (other audio, another speed, a position off the grid, past the copy's end).
    bool read (const juce::AudioBuffer<float>& heard, double index, double speed, int count, float* left, float* right) const noexcept;

    // Any thread: what the copy holds, in bytes.
    size_t bytes() const noexcept
    {
        return (size_t) audio.getNumChannels() * (size_t) audio.getNumSamples() * sizeof (float);
    }
};

// The ten slots' copies (see RateCopy), remade when a slot's audio or the session's rate changes
// and handed to the audio thread under the bank's sample lock, as the slots' audio is.
class SessionRateCopies
{
public:
    // Message thread: remakes the copies whose slot audio or rate changed (outside the lock),
    // swaps them in under the sample lock and frees the old ones after it.
    void refresh (const SlotBank&, double sessionRate);

    // Audio thread with the sample lock held (or the message thread): the slot's copy when it
    // was made from exactly this audio, else null.
    const RateCopy* of (int slot, const SlotAudio& heard) const noexcept
    {
        const auto* copy = copies[(size_t) slot].get();
        return copy != nullptr && copy->source.get() == &heard ? copy : nullptr;
    }

    // Message thread: what all copies hold, in bytes.
    size_t bytes() const noexcept;

private:
    std::array<std::shared_ptr<const RateCopy>, numSlots> copies;
    std::array<const SlotAudio*, numSlots> madeFrom {}; // the audio each copy was last made for
    double madeAt = 0.0;
};
