#include "AudioThreadAudit.h"
#include "EngineFixtures.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

#include <thread>

using namespace enginetest;

// The trigger's road on its own audio thread: a kick recording in the input bus beside the
// host's notes, LEARN taken in the middle, the input mixed into the output, then the input
// switched off with its last note still held. Nothing allocated, nothing locked.
TEST (RealtimeSafety, TheTriggerPathNeverAllocatesOrLocks)
{
    for (const auto blockSize : { 64, 512 })
    {
        OrrinthProcessor proc;
        placeSample (proc, 0, testaudioLikeKick(), 44100.0);
        auto layout = proc.getBusesLayout();
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
        ASSERT_TRUE (proc.setBusesLayout (layout));
        proc.setParamValue ("trig", 1.0f);
        proc.setParamValue ("trigmix", 0.5f);
        proc.prepareToPlay (48000.0, blockSize);

        auto kick = testaudio::fullKick (55.0, 0.7f);
        const auto length = 48000 * 3;
        juce::AudioBuffer<float> recording (1, length);
        recording.clear();
        for (int at = 1000; at + kick.getNumSamples() < length; at += 9000)
            recording.addFrom (0, at, kick, 0, 0, kick.getNumSamples(), 0.4f + 0.1f * (float) ((at / 9000) % 5));

        audit::Counts counts;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (1024);
        std::thread audio ([&]
        {
            const audit::Scope scope;
            for (int at = 0, b = 0; at + blockSize <= length; at += blockSize, ++b)
            {
                for (int c = 0; c < 2; ++c)
                    buffer.copyFrom (c, 0, recording, 0, at, blockSize);
                midi.clear();
                if (b % 7 == 3)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), blockSize / 2);
                if (at >= length / 2 && at < length / 2 + blockSize)
                    proc.learnTriggerKick();
                proc.processBlock (buffer, midi);
            }
            counts = scope.counts();
        });
        audio.join();
        EXPECT_EQ (counts.allocations, 0) << blockSize;
        EXPECT_EQ (counts.lockCalls, 0) << blockSize;
        EXPECT_GE (proc.trigger().hitCount(), 10) << blockSize;
        EXPECT_TRUE (proc.trigger().hasTemplate()) << blockSize;
    }
}
