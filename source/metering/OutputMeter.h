#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// The instrument's output level, handed from the audio thread to whoever shows it: the highest
// sample magnitude since the last look, and the highest since the producer last cleared the clip
// mark. Two atomics and no lock, so measuring costs the audio thread one pass over the block.
class OutputMeter
{
public:
    // Audio thread: takes in one block as it leaves the instrument.
    void measure (const juce::AudioBuffer<float>&) noexcept;
    // Audio thread: the same for raw channel pointers.
    void measure (const float* const* channels, int numChannels, int numSamples) noexcept;

    // Message thread: the highest magnitude since the previous call (0 in silence); the bar
    // reads it once per frame.
    float takePeak() noexcept { return recent.exchange (0.0f, std::memory_order_relaxed); }
    // Any thread: the highest magnitude since the clip mark was last cleared (1 is full scale).
    float highestPeak() const noexcept { return highest.load (std::memory_order_relaxed); }
    // Any thread: whether the output went over full scale since the clip mark was last cleared.
    bool hasClipped() const noexcept { return highestPeak() > 1.0f; }
    // Message thread: the producer clicked the clip mark; the record starts again.
    void clearClip() noexcept { highest.store (0.0f, std::memory_order_relaxed); }

private:
    static void raise (std::atomic<float>&, float) noexcept;

    std::atomic<float> recent { 0.0f };
    std::atomic<float> highest { 0.0f };
    static_assert (std::atomic<float>::is_always_lock_free);
};
