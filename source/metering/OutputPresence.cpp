/*
 * Keeps the latest block's time stamp and a flag, from which isRunning answers, and words the
 * warning shown when the answer is no.
 */
#include "metering/OutputPresence.h"

void OutputPresence::blockRendered (juce::uint32 nowMs) noexcept
{
    lastBlock.store (nowMs, std::memory_order_relaxed);
    anyBlock.store (true, std::memory_order_relaxed);
}

void OutputPresence::stopped() noexcept
{
    // The old stamp stays in lastBlock but counts for nothing, since isRunning also needs this
    // flag.
    anyBlock.store (false, std::memory_order_relaxed);
}

bool OutputPresence::isRunning (juce::uint32 nowMs) const noexcept
{
    // Unsigned, so the difference is right across the counter's wrap-around.
    return anyBlock.load (std::memory_order_relaxed) && nowMs - lastBlock.load (std::memory_order_relaxed) < staleMs;
}

juce::String OutputPresence::silentText (bool standalone)
{
    return standalone ? "(!) no audio output, so nothing is heard: choose a device under Options > Audio/MIDI Settings"
                      : "(!) no audio output, so nothing is heard: the host is not running the instrument";
}
