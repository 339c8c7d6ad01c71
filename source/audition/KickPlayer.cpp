/*
 * Passes a shared buffer between threads: play() and stop() swap it under the lock, while
 * mixInto() reads it and advances the position under a try-lock.
 */
#include "audition/KickPlayer.h"

void KickPlayer::play (std::shared_ptr<const juce::AudioBuffer<float>> kick)
{
    {
        const juce::SpinLock::ScopedLockType held (lock);
        std::swap (current, kick);
        position = 0;
        playing.store (current != nullptr && current->getNumSamples() > 0);
    }
    // `kick` now holds the one that was playing, freed here, outside the lock.
}

void KickPlayer::stop()
{
    // Declared outside the locked scope, so the old buffer is let go only after the lock is
    // released.
    std::shared_ptr<const juce::AudioBuffer<float>> old;
    {
        const juce::SpinLock::ScopedLockType held (lock);
        std::swap (current, old);
        playing.store (false);
    }
}

void KickPlayer::mixInto (juce::AudioBuffer<float>& out) noexcept
{
    if (! playing.load())
        return;
    const juce::SpinLock::ScopedTryLockType held (lock);
    if (! held.isLocked() || current == nullptr)
        return;

    const auto& kick = *current;
    // With 100 samples left and a block of 512, count is 100 and the rest of the block stays as it
    // was.
    const auto count = juce::jmin (out.getNumSamples(), kick.getNumSamples() - position);
    for (int ch = 0; ch < out.getNumChannels() && count > 0; ++ch)
        out.addFrom (ch, 0, kick, juce::jmin (ch, kick.getNumChannels() - 1), position, count);
    position += juce::jmax (0, count);
    // The lock is still held, so this cannot clear the flag of a kick that play() has just swapped
    // in.
    if (position >= kick.getNumSamples())
        playing.store (false);
}
