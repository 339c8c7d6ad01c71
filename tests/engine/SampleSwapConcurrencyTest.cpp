#include "SlotTestSupport.h"
#include "TestAudio.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

// The audio thread keeps rendering while the message thread loads, replaces, clears and
// marks missing the samples of every slot, and adds and removes the first slot's takes. Run under ThreadSanitizer or AddressSanitizer by
// scripts/tsan.sh, this is where a block reading a freed or half-swapped buffer shows up.
TEST (SampleSwapConcurrency, BlocksKeepPlayingWhileEverySlotIsLoadedReplacedAndCleared)
{
    testaudio::TempFolder tmp;

    // Constant-level samples: whatever mix of them a block plays, its output is bounded, and
    // a layer restarted at the block's first sample is never silent.
    juce::Array<juce::File> steady, any;
    struct Source { const char* name; int length; float level; };
    for (const auto s : { Source { "a.wav", 1500, 0.1f }, Source { "b.flac", 3000, 0.2f }, Source { "c.aiff", 6000, 0.3f },
                          Source { "d.wav", 12000, 0.15f } })
    {
        juce::AudioBuffer<float> b (2, s.length);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (b.getWritePointer (c), s.level, s.length);
        const auto f = tmp.file (s.name);
        ASSERT_TRUE (testaudio::writeAudioFile (f, b, 48000.0, 24));
        steady.add (f);
    }
    any = steady;
    any.add (slottest::fixture ("kick55-48k-stereo-vbr.mp3"));

    OrrinthProcessor proc;
    proc.setActiveSlots (10);
    proc.prepareToPlay (48000.0, 64);
    ASSERT_TRUE (proc.slots().loadSample (0, steady[0])); // slot 0 is only ever replaced, never emptied

    // Per-slot output is at most |sample| x mix^2 x master for the hit plus as much for its
    // release tail; ten slots of samples below 0.5 stay under 10.
    constexpr float bound = 10.0f;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, skipped { 0 }, silentWithLock { 0 }, soundWithoutLock { 0 }, bad { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        while (! stop.load())
        {
            // The audition is consumed only by a block that took the sample lock, which tells
            // the blocks skipped for a swap from the ones that played.
            proc.engine().requestAudition();
            proc.processBlock (buffer, midi);
            const bool tookLock = ! proc.engine().isAuditionPending();
            const auto level = std::max (buffer.getMagnitude (0, 0, 64), buffer.getMagnitude (1, 0, 64));

            if (! tookLock)
            {
                ++skipped;
                if (level != 0.0f)
                    ++soundWithoutLock;
            }
            else if (level == 0.0f)
                ++silentWithLock;
            if (! std::isfinite (level) || level > bound)
                ++bad;
            ++blocks;
        }
    });

    // Every operation is followed by at least two audio blocks, so the two threads really
    // interleave whatever the scheduler does.
    auto letAudioRun = [&]
    {
        const auto target = blocks.load() + 2;
        while (blocks.load() < target)
            std::this_thread::yield();
    };

    int operations = 0;
    for (int round = 0; round < 12; ++round)
    {
        for (int slot = 0; slot < numSlots; ++slot)
        {
            const auto& pool = slot == 0 ? steady : any;
            const auto file = pool[(round * 7 + slot) % pool.size()];
            switch (slot == 0 ? round % 3 : (round + slot) % 5)
            {
                case 0: EXPECT_TRUE (proc.slots().loadSample (slot, file)); break;
                case 1: EXPECT_TRUE (proc.loadSampleFromUser (slot, file)); break;
                case 2: EXPECT_TRUE (proc.loadSampleIntoSlot (slot, file)); break;
                case 3: proc.slots().clearSample (slot); break;
                default: proc.slots().markSlotMissing (slot, file.getFullPathName()); break;
            }
            ++operations;
            letAudioRun();
        }
        // Slot 0's alternates come and go too, played in turn and at random.
        proc.setParamValue ("rr0", (float) (round % 2));
        EXPECT_TRUE (proc.addTakeToSlot (0, steady[(round * 3) % steady.size()]));
        ++operations;
        letAudioRun();
        if (round % 2 == 1)
        {
            proc.removeTake (0, 1);
            ++operations;
            letAudioRun();
        }
        proc.refreshAnalysis();
        proc.dispatchPendingMessages();
    }

    stop = true;
    audio.join();

    EXPECT_GE (blocks.load(), 2 * operations);
    EXPECT_EQ (bad.load(), 0);
    EXPECT_EQ (silentWithLock.load(), 0) << "a block that held the lock played nothing";
    EXPECT_EQ (soundWithoutLock.load(), 0) << "a block skipped for a swap was not silent";
    RecordProperty ("blocks", blocks.load());
    RecordProperty ("skippedForASwap", skipped.load());

    // The bookkeeping agrees with the buffers after all that.
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const bool holds = proc.slots().audio (slot).sample.getNumSamples() > 0;
        EXPECT_EQ (holds, proc.slots().getSlotSampleName (slot).isNotEmpty()) << slot;
        EXPECT_EQ (proc.slots().getSlotPeaks (slot).size(), holds ? 512 : 0) << slot;
    }
}

TEST (SampleSwapConcurrency, ABlockFindingTheLockHeldIsSilentAndLeavesItsWorkForLater)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor proc;
    proc.prepareToPlay (44100.0, 128);
    ASSERT_TRUE (proc.slots().loadSample (0, slottest::writeKick (tmp.file ("k.wav"), 0.3)));

    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
    proc.engine().requestAudition();
    {
        const juce::SpinLock::ScopedLockType held (proc.slots().sampleLock());
        proc.processBlock (buffer, midi);
    }
    EXPECT_EQ (buffer.getMagnitude (0, 128), 0.0f);
    EXPECT_EQ (proc.engine().triggerCount(), 0);
    EXPECT_TRUE (proc.engine().isAuditionPending()); // still waiting for a block that gets the lock

    midi.clear();
    for (int block = 0; block < 4; ++block)
        proc.processBlock (buffer, midi);
    EXPECT_EQ (proc.engine().triggerCount(), 1);
    EXPECT_FALSE (proc.engine().isAuditionPending());
}
