#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// Whether the instrument's output goes anywhere at all: the audio thread stamps each block it
// renders with the millisecond counter, and a block within the last half second means the host
// (or the Standalone's audio device) is running the instrument. Without one, AUDITION and the
// previews play to nobody, and the window says so instead of staying silent. Two atomics, no lock.
class OutputPresence
{
public:
    static constexpr juce::uint32 staleMs = 500;

    // Audio thread: a block was rendered at `nowMs` on the millisecond counter.
    void blockRendered (juce::uint32 nowMs) noexcept;
    // Any thread: the host let go of the audio (releaseResources); nothing runs until a block comes.
    void stopped() noexcept;
    // Any thread: whether a block was rendered in the staleMs before `nowMs` (the counter wraps).
    bool isRunning (juce::uint32 nowMs) const noexcept;

    // Any thread: what the status line says while nothing runs; the Standalone's names where an
    // output device is chosen.
    static juce::String silentText (bool standalone);

private:
    std::atomic<juce::uint32> lastBlock { 0 };
    std::atomic<bool> anyBlock { false };
    static_assert (std::atomic<juce::uint32>::is_always_lock_free);
};
