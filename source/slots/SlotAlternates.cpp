/*
 * Keeps up to seven extra takes per slot in two forms: `takes`, which owns audio, peaks and names,
 * and `play`, a flat copy with raw pointers for the audio thread. Files are decoded and analysed
 * first, then stored, and each edit that changes a slot ends in `publish`, which rebuilds that
 * slot's `play` entry and swaps it in through the bank. Because `play` owns nothing, audio taken
 * out of `takes` has to stay alive until `publish` has returned. Take numbers start at 1 while the
 * array starts at 0, so take n sits at index n - 1.
 */
#include "slots/SlotAlternates.h"

#include "slots/SampleDecoding.h"
#include "slots/SlotBank.h"

#include <vector>

namespace
{
bool isSlotIndex (int slot) noexcept { return slot >= 0 && slot < numSlots; }

juce::String fileNameOfPath (const juce::String& path)
{
    // Both separators count, since a stored path may come from another system. With neither
    // present both searches give -1, and the substring from 0 is the whole text; for
    // C:\kits\kick.wav the cut is 7 and kick.wav remains.
    const auto cut = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    return path.substring (cut + 1);
}

const AlternateTake& noTake()
{
    // Static, so the reference handed out by `take` stays valid after the call.
    static const AlternateTake none;
    return none;
}
} // namespace

SlotAlternates::SlotAlternates (SlotBank& owner) : bank (owner) {}

bool SlotAlternates::add (int slot, const juce::File& file)
{
    // A full slot is turned away here, before the cost of opening and decoding the file.
    if (! isSlotIndex (slot) || counts[(size_t) slot] >= maxTakes - 1)
        return false;
    std::unique_ptr<juce::AudioFormatReader> reader (bank.formats().createReaderFor (file));
    if (reader == nullptr)
        return false;
    auto decoded = sampledecoding::decode (*reader);
    if (! decoded)
        return false;
    return addAudio (slot, std::move (*decoded), reader->sampleRate, file.getFileNameWithoutExtension(), file.getFullPathName());
}

bool SlotAlternates::addAudio (int slot, juce::AudioBuffer<float> fresh, double rate, const juce::String& name,
                               const juce::String& path)
{
    // Written as a negated comparison so that a NaN rate is refused along with zero and negative
    // ones.
    if (! isSlotIndex (slot) || fresh.getNumSamples() == 0 || fresh.getNumChannels() == 0 || ! (rate > 0.0))
        return false;
    AlternateTake made;
    // Peaks and onset are taken from `fresh` before its buffer is moved into the shared audio
    // below.
    SlotBank::computePeaks (fresh, made.peaks);
    // Onsets alone: the tools line takes up by their onsets, and nothing reads a take's pitch.
    made.analysis = sampledecoding::analyse (fresh, rate, false);
    auto audio = std::make_shared<SlotAudio>();
    audio->sample = std::move (fresh);
    audio->sampleRate = rate;
    made.audio = std::move (audio);
    const auto shown = name.isNotEmpty() ? name : fileNameOfPath (path);
    made.name = shown.isNotEmpty() ? shown : juce::String ("sample");
    made.path = path;
    return addTake (slot, std::move (made));
}

bool SlotAlternates::addMissing (int slot, const juce::String& path)
{
    if (! isSlotIndex (slot))
        return false;
    AlternateTake made;
    made.path = path;
    // A missing take still uses up a number and counts towards the seven, but without audio
    // `publish` leaves it out of the playable list.
    made.missing = true;
    return addTake (slot, std::move (made));
}

bool SlotAlternates::addTake (int slot, AlternateTake made)
{
    if (! isSlotIndex (slot))
        return false;
    auto& count = counts[(size_t) slot];
    if (count >= maxTakes - 1)
        return false;
    takes[(size_t) slot][(size_t) count] = std::move (made);
    ++count;
    publish (slot);
    return true;
}

int SlotAlternates::relink (int slot, const juce::File& file)
{
    if (! isSlotIndex (slot))
        return 0;
    // The first missing take whose file name matches decides the result: if the file then fails to
    // decode, the search ends with 0 instead of trying later takes.
    for (int n = 1; n <= counts[(size_t) slot]; ++n)
    {
        auto& t = takes[(size_t) slot][(size_t) n - 1];
        if (! t.missing || ! file.getFileName().equalsIgnoreCase (fileNameOfPath (t.path)))
            continue;
        std::unique_ptr<juce::AudioFormatReader> reader (bank.formats().createReaderFor (file));
        if (reader == nullptr)
            return 0;
        auto decoded = sampledecoding::decode (*reader);
        if (! decoded)
            return 0;
        const auto rate = reader->sampleRate;
        if (! (rate > 0.0) || decoded->getNumSamples() == 0)
            return 0;
        // Every check that can refuse the file lies above this point, so a failed relink leaves
        // the take as it was.
        SlotBank::computePeaks (*decoded, t.peaks);
        t.analysis = sampledecoding::analyse (*decoded, rate, false);
        auto audio = std::make_shared<SlotAudio>();
        audio->sample = std::move (*decoded);
        audio->sampleRate = rate;
        // Holds any earlier audio until the function returns, which is after `publish` has
        // replaced the pointer to it.
        auto old = std::move (t.audio);
        t.audio = std::move (audio);
        t.name = file.getFileNameWithoutExtension();
        t.path = file.getFullPathName();
        t.missing = false;
        publish (slot);
        return n;
    }
    return 0;
}

void SlotAlternates::remove (int slot, int number)
{
    if (! isSlotIndex (slot) || number < 1 || number > counts[(size_t) slot])
        return;
    auto& list = takes[(size_t) slot];
    // The removed take's audio is freed only after the audio thread was told it is gone.
    auto gone = std::move (list[(size_t) number - 1]);
    // Removing take 2 of 4 moves take 3 to index 1 and take 4 to index 2, then index 3 is emptied.
    // Only the owning pointers move, so the addresses in `play` stay good meanwhile.
    for (int n = number; n < counts[(size_t) slot]; ++n)
        list[(size_t) n - 1] = std::move (list[(size_t) n]);
    list[(size_t) counts[(size_t) slot] - 1] = AlternateTake();
    --counts[(size_t) slot];
    publish (slot);
}

void SlotAlternates::clear (int slot)
{
    if (! isSlotIndex (slot) || counts[(size_t) slot] == 0)
        return;
    // Keeps the audio alive past `publish`, as in `remove`.
    auto gone = std::move (takes[(size_t) slot]);
    takes[(size_t) slot] = {};
    counts[(size_t) slot] = 0;
    publish (slot);
}

void SlotAlternates::restore (int slot, const std::vector<AlternateTake>& from)
{
    // An identical list returns early, sparing a swap. Entries beyond the seventh in a longer list
    // are dropped below.
    if (! isSlotIndex (slot) || takesOf (slot) == from)
        return;
    // The takes left are freed only after the audio thread was told.
    auto gone = std::move (takes[(size_t) slot]);
    takes[(size_t) slot] = {};
    counts[(size_t) slot] = 0;
    for (const auto& t : from)
        if (counts[(size_t) slot] < maxTakes - 1)
            takes[(size_t) slot][(size_t) counts[(size_t) slot]++] = t;
    publish (slot);
}

std::vector<AlternateTake> SlotAlternates::takesOf (int slot) const
{
    std::vector<AlternateTake> list;
    for (int n = 1; n <= extraCount (slot); ++n)
        list.push_back (takes[(size_t) slot][(size_t) n - 1]);
    return list;
}

void SlotAlternates::setCorrection (int slot, int number, float shiftMs, bool inverted)
{
    if (! isSlotIndex (slot) || number < 1 || number > counts[(size_t) slot])
        return;
    auto& t = takes[(size_t) slot][(size_t) number - 1];
    // A non-finite shift becomes 0 and others are held within a second either way, so 1500 is
    // stored as 1000. The comparison below uses this limited value, so repeating the same request
    // publishes nothing.
    const auto shift = std::isfinite (shiftMs) ? juce::jlimit (-1000.0f, 1000.0f, shiftMs) : 0.0f;
    if (t.shiftMs == shift && t.inverted == inverted)
        return;
    t.shiftMs = shift;
    t.inverted = inverted;
    publish (slot);
}

void SlotAlternates::publish (int slot)
{
    // Built in full outside the swap, which then only has to copy plain values. Starting from
    // defaults also clears entries left by takes that are gone.
    SlotPlay fresh;
    fresh.playable[0] = 0;
    fresh.playableCount = 1;
    for (int n = 1; n <= counts[(size_t) slot]; ++n)
    {
        const auto& t = takes[(size_t) slot][(size_t) n - 1];
        fresh.takes[(size_t) n] = { t.audio.get(), t.shiftMs, t.inverted };
        // With takes 1 and 3 loaded and 2 missing, `playable` begins 0, 1, 3 and the count is 3;
        // take numbers are kept, not closed up.
        if (t.audio != nullptr && t.audio->sample.getNumSamples() > 0)
            fresh.playable[(size_t) fresh.playableCount++] = (std::int8_t) n;
    }
    bank.swapTakes (slot, [&] { play[(size_t) slot] = fresh; });
}

int SlotAlternates::extraCount (int slot) const noexcept
{
    return isSlotIndex (slot) ? counts[(size_t) slot] : 0;
}

const AlternateTake& SlotAlternates::take (int slot, int number) const noexcept
{
    if (! isSlotIndex (slot) || number < 1 || number > counts[(size_t) slot])
        return noTake();
    return takes[(size_t) slot][(size_t) number - 1];
}

int SlotAlternates::countMissing() const noexcept
{
    int missing = 0;
    // Slots beyond the bank's active count are left out, even if they hold missing takes.
    for (int slot = 0; slot < bank.activeCount(); ++slot)
        for (int n = 0; n < counts[(size_t) slot]; ++n)
            missing += takes[(size_t) slot][(size_t) n].missing ? 1 : 0;
    return missing;
}

int SlotAlternates::playableCount (int slot) const noexcept
{
    // A bad slot index answers 1, matching `playableTake`, which falls back to take 0.
    return isSlotIndex (slot) ? play[(size_t) slot].playableCount : 1;
}

int SlotAlternates::playableTake (int slot, int index) const noexcept
{
    if (! isSlotIndex (slot) || index < 0 || index >= play[(size_t) slot].playableCount)
        return 0;
    return play[(size_t) slot].playable[(size_t) index];
}

const SlotAudio* SlotAlternates::audio (int slot, int number) const noexcept
{
    // The bound is `maxTakes` and not `counts`, which changes outside the swap; numbers past the
    // last take find the null default that `publish` left there.
    return isSlotIndex (slot) && number > 0 && number < maxTakes ? play[(size_t) slot].takes[(size_t) number].audio : nullptr;
}

float SlotAlternates::shiftMs (int slot, int number) const noexcept
{
    return isSlotIndex (slot) && number > 0 && number < maxTakes ? play[(size_t) slot].takes[(size_t) number].shiftMs : 0.0f;
}

bool SlotAlternates::inverted (int slot, int number) const noexcept
{
    return isSlotIndex (slot) && number > 0 && number < maxTakes && play[(size_t) slot].takes[(size_t) number].inverted;
}
