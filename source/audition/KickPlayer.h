#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>

// A finished kick played once through the output, beside the instrument's own hits: how the
// formula list lets a producer hear a formula without loading it. The message thread hands
// over a buffer already at the output's rate; the audio thread adds it into its blocks from
// the first sample to the last. The buffer changes hands under a spin lock held only for a
// pointer swap (the audio thread tries it once per block and plays nothing that block when it
// is taken); buffers are only ever freed on the message thread.
class KickPlayer
{
public:
    // Message thread: plays the kick from its start, in place of whatever was playing.
    void play (std::shared_ptr<const juce::AudioBuffer<float>> kick);
    // Message thread: silence from the next block.
    void stop();
    // Any thread: true from play until the last sample was added (or stop).
    bool isPlaying() const noexcept { return playing.load(); }

    // Audio thread: adds the next stretch of the kick into the buffer (mono kicks into every
    // channel). Never allocates, waits or frees.
    void mixInto (juce::AudioBuffer<float>&) noexcept;

private:
    juce::SpinLock lock;
    std::shared_ptr<const juce::AudioBuffer<float>> current; // swapped under the lock
    int position = 0;                                        // under the lock
    std::atomic<bool> playing { false };
};
