/*
 * Plays blocks on a second thread while the test thread previews, keeps and ends candidates on the
 * same processor. The audio thread loops until the playing flag drops, then stores its audit
 * counts. Those counts are a plain struct, so they are read after the join.
 */
#include "AudioThreadAudit.h"
#include "EngineFixtures.h"
#include "SlotTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Stepping through candidates while the host plays: the audio thread keeps playing hits and
// never allocates or locks, whatever the message thread puts in the slot and takes out again.
TEST (CandidateConcurrency, SteppingThroughCandidatesUnderPlaybackLeavesTheAudioThreadAlone)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor proc;
    proc.setActiveSlots (6);
    for (int slot = 0; slot < 6; ++slot)
        enginetest::placeSample (proc, slot, enginetest::testaudioLikeKick(), 44100.0);
    juce::Array<juce::File> candidates;
    for (int i = 0; i < 6; ++i)
        candidates.add (slottest::writeKick (tmp.file ("candidate " + juce::String (i) + ".wav"), 0.3, 44100.0, 2, 45.0 + 4 * i));

    proc.prepareToPlay (48000.0, 256);
    std::atomic<bool> playing { true };
    audit::Counts counts;
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer hit, none;
        hit.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 110), 17);
        // Opened once the buffer and MIDI events exist, so building them is not counted against
        // the audio thread.
        const audit::Scope scope;
        // Even if the stepping ends early, 200 blocks run, with hits in blocks 0, 5 up to 195: 40
        // in all.
        for (int block = 0; playing.load() || block < 200; ++block)
            proc.processBlock (buffer, block % 5 == 0 ? hit : none);
        counts = scope.counts();
    });

    for (int round = 0; round < 3; ++round)
        for (const auto& candidate : candidates)
        {
            EXPECT_TRUE (proc.previewCandidate (3, candidate, true, true));
            proc.engine().requestAudition();
        }
    EXPECT_TRUE (proc.keepCandidate());
    EXPECT_TRUE (proc.previewCandidate (4, candidates[0], true, false));
    proc.endCandidate();
    playing = false;
    audio.join();

    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.lockCalls, 0);
    EXPECT_GT (proc.engine().triggerCount(), 40);
    // The last step of each round is candidates[5], so that is the one kept.
    EXPECT_EQ (proc.slots().getSlotSampleName (3), "candidate 5");
}
