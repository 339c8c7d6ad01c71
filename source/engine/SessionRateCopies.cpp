#include "engine/SessionRateCopies.h"

#include <cmath>

namespace
{
// How far a read may lie from a copy's position and still be that position's read: well inside
// the distance within which the reader's own grid takes a read for its row (1e-4 of a row at
// 256 rows a sample), so a read the copy answers is one the grid would have answered alike.
constexpr double onGrid = 1.0e-4 / 256.0;
} // namespace

std::shared_ptr<const RateCopy> RateCopy::make (std::shared_ptr<const SlotAudio> source, double sessionRate)
{
    if (source == nullptr || ! (sessionRate > 0.0) || source->sample.getNumSamples() < 1 || source->sample.getNumChannels() < 1)
        return nullptr;
    const auto ratio = source->sampleRate / sessionRate;
    if (! (ratio > 0.0) || ratio == 1.0 || ratio > CleanReader::maxSpeed)
        return nullptr;

    auto copy = std::make_shared<RateCopy>();
    const auto& sample = source->sample;
    const auto channels = std::min (2, sample.getNumChannels());
    // Every position from the start to the sample's last one.
    const auto length = (int) std::ceil ((double) sample.getNumSamples() / ratio);
    copy->audio.setSize (channels, length);
    // The reader writes a right channel whatever the sample holds: a mono sample's goes to scratch.
    juce::AudioBuffer<float> right (channels > 1 ? 0 : 1, channels > 1 ? 0 : length);

    // A hit's run lays its reader's grid out at its second read and reads from it from then on,
    // its first read too when the grid is already there: the copy reads as such a hit does,
    // from a reader that has read the run's first two positions before.
    CleanReader reader;
    reader.read (sample, 0.0, ratio);
    reader.read (sample, ratio, ratio);
    double position = 0.0;
    auto* l = copy->audio.getWritePointer (0);
    auto* r = channels > 1 ? copy->audio.getWritePointer (1) : right.getWritePointer (0);
    for (int k = 0; k < length;)
    {
        const auto m = std::min (length - k, 4096);
        reader.read (sample, position, ratio, l + k, r + k, m);
        k += m;
    }
    copy->ratio = ratio;
    copy->source = std::move (source);
    return copy;
}

bool RateCopy::read (const juce::AudioBuffer<float>& heard, double index, double speed, int count, float* left, float* right) const noexcept
{
    if (&heard != &source->sample || speed != ratio || count < 1)
        return false;
    const auto at = index / ratio;
    if (! (at > -0.5 && at < (double) audio.getNumSamples()))
        return false;
    const auto k = (int) (at + 0.5);
    // Whole speeds read on exact samples only: a read a little off one is weighed there.
    const bool whole = ratio == std::floor (ratio);
    const auto off = std::abs (index - k * ratio);
    if ((whole ? off != 0.0 : off > onGrid) || k + count > audio.getNumSamples())
        return false;
    const auto* l = audio.getReadPointer (0) + k;
    const auto* r = audio.getReadPointer (audio.getNumChannels() > 1 ? 1 : 0) + k;
    std::copy (l, l + count, left);
    std::copy (r, r + count, right);
    return true;
}

void SessionRateCopies::refresh (const SlotBank& bank, double sessionRate)
{
    std::array<std::shared_ptr<const RateCopy>, numSlots> next = copies;
    bool changed = false;
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto& audio = bank.audio (slot);
        // A slot's audio is replaced whole, never changed in place: the same buffer at the same
        // rate needs no new copy.
        if (sessionRate == madeAt && madeFrom[(size_t) slot] == &audio)
            continue;
        madeFrom[(size_t) slot] = &audio;
        next[(size_t) slot] = audio.sample.getNumSamples() > 0 ? RateCopy::make (bank.snapshot (slot).audio, sessionRate) : nullptr;
        changed = true;
    }
    madeAt = sessionRate;
    if (! changed)
        return;
    {
        const juce::SpinLock::ScopedLockType hold (bank.sampleLock());
        copies.swap (next);
    }
    // `next` now holds the copies replaced, freed here after the lock was let go.
}

size_t SessionRateCopies::bytes() const noexcept
{
    size_t total = 0;
    for (const auto& copy : copies)
        total += copy != nullptr ? copy->bytes() : 0;
    return total;
}
