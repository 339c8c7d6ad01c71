/*
 * Plays many configurations through the processor on a separate thread and expects the audit scope
 * to count no allocation and no lock call there. Samples, parameters, MIDI and buffers are
 * prepared on the test thread first, because whatever runs after the scope opens is counted. Each
 * scenario gets a fresh processor, which is configured and handed to runOnAudioThread; that joins
 * its thread before the counts are read. The limiter is audited alone in the same way, and a last
 * test allocates and locks on purpose to show that the counters respond.
 */
#include "AudioThreadAudit.h"
#include "EngineFixtures.h"
#include "engine/TruePeakLimiter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

using namespace enginetest;

namespace
{
// One configuration to audit. Keys in settings get the slot number appended and are set on each
// slot, while keys in globals are used as written. The scenario rows fill the fields by position,
// so a new field belongs at the end with a default value.
struct Scenario
{
    const char* what;
    int channels;
    int blockSize;
    std::vector<std::pair<const char*, float>> settings;
    bool everyStage = false;
    bool punchAndMutedCore = false;
    std::vector<std::pair<const char*, float>> globals {};
    bool alternates = false; // three more takes on every slot, at other rates and channel counts
    bool slotOutputs = false; // every slot bus on, the slots routed MAIN, OWN and BOTH in turn
};

// Plays a dense pattern (first hits, retriggers inside blocks, two notes at one sample,
// note-offs, the pitch wheel, auditions, tails, a formula's preview beside them) on a thread of
// its own, counting what the audio path does.
audit::Counts runOnAudioThread (OrrinthProcessor& proc, int channels, int blockSize)
{
    // Filled before the thread starts, since adding events can grow a MidiBuffer. The three
    // patterns below put 20, 30 and 12 note-ons into the 60 blocks, 62 in total.
    std::vector<juce::MidiBuffer> blocks (60);
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        if (b % 3 == 0)
            blocks[b].addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
        if (b % 4 == 1)
        {
            blocks[b].addEvent (juce::MidiMessage::noteOn (2, 38, (juce::uint8) 90), blockSize / 3);
            blocks[b].addEvent (juce::MidiMessage::noteOn (2, 38, (juce::uint8) 90), blockSize / 3);
            blocks[b].addEvent (juce::MidiMessage::noteOff (2, 38), blockSize / 2);
        }
        if (b % 5 == 2)
        {
            // The modulo keeps the wheel inside its 14-bit range: block 17 gives 16949, which
            // wraps to 565. The note after it takes velocity 1 + b % 127, which cannot be 0, so it
            // is a real note-on.
            blocks[b].addEvent (juce::MidiMessage::pitchWheel (1, (int) (b * 997) % 16384), blockSize / 4);
            blocks[b].addEvent (juce::MidiMessage::noteOn (1, (int) (b * 7) % 128, (juce::uint8) (1 + b % 127)), blockSize / 3);
            blocks[b].addEvent (juce::MidiMessage::noteOff (1, (int) (b * 7) % 128), blockSize - 1);
        }
    }
    juce::AudioBuffer<float> buffer (channels, blockSize);
    proc.prepareToPlay (48000.0, blockSize);
    // The shortest run is 60 blocks of 64, or 3840 samples, which is longer than these 2000; the
    // caller relies on that when it expects the preview to have ended.
    auto preview = std::make_shared<juce::AudioBuffer<float>> (2, 2000);
    preview->clear();
    preview->setSample (1, 1999, 0.5f);
    proc.kickPlayer().play (std::move (preview));

    audit::Counts counts;
    std::thread audio ([&]
    {
        // Opened inside the thread's function, so creating the thread is not counted. The counts
        // are copied out while the scope is still open.
        const audit::Scope scope;
        for (size_t b = 0; b < blocks.size(); ++b)
        {
            if (b == 20)
                proc.engine().requestAudition();
            proc.processBlock (buffer, blocks[b]);
        }
        counts = scope.counts();
    });
    // The join orders the thread's write to counts before the return below reads it.
    audio.join();
    return counts;
}
} // namespace

TEST (RealtimeSafety, AudioThreadNeverAllocatesOrLocks)
{
    const std::vector<std::pair<const char*, float>> everyStage {
        { "hp", 80 }, { "lp", 8000 }, { "eqlo", 3 }, { "eqmid", -3 }, { "eqhi", 2 }, { "drive", 40 }, { "clip", 30 },
        { "atk", 2 }, { "dec", 300 }, { "gain", -3 }, { "strt", 5 }, { "end", 90 },
    };
    const Scenario scenarios[] {
        { "stereo, linear read, defaults", 2, 512, {} },
        { "mono, linear read, defaults", 1, 64, {} },
        { "stereo, sinc read with pitch drop, every stage", 2, 64, { { "tune", 12 }, { "pdrp", 12 }, { "pdrt", 40 } }, true },
        { "mono, crossfaded read, reversed, offsets", 1, 512, { { "tune", 4.5f }, { "rev", 1 }, { "off", 3 } } },
        { "stereo, pre-roll, punch, muted Core", 2, 128, { { "off", -5 } }, false, true },
        { "stereo, chromatic with the wheel, humanize, velocity ranges and tone, gate", 2, 512,
          { { "vsens", 40 }, { "vlo", 20 }, { "vhi", 110 }, { "vfade", 15 }, { "vtone", 2.5f }, { "off", -2 } }, false, false,
          { { "notemode", 1 }, { "human", 1 }, { "hlevel", 3 }, { "hstart", 2 }, { "htune", 20 }, { "gate", 1 }, { "gaterel", 5 } } },
        { "stereo, alternates in order and at random, shifted and flipped, every stage", 2, 64, { { "rr", 1 }, { "tune", 3 } }, true, false, {}, true },
        { "mono, alternates in order, reversed", 1, 512, { { "rev", 1 } }, false, false, {}, true },
        { "stereo, every slot bus on, sinc read with pitch drop, every stage", 2, 64, { { "tune", 12 }, { "pdrp", 12 } }, true, false, {}, false, true },
        { "mono main beside the slot buses, linear read, defaults", 1, 512, {}, false, false, {}, false, true },
        { "clean engine, every slot bus on, routes in turn", 2, 64, { { "tune", 3 } }, true, false, { { "engine", 1 }, { "safety", 1 } }, false, true },
        { "clean engine, stereo, band-limited read with pitch drop, every stage, limiting", 2, 64,
          { { "tune", -5 }, { "pdrp", 12 }, { "pdrt", 40 }, { "gain", 12 } }, true, false,
          { { "engine", 1 }, { "safety", 1 }, { "master", 1.25f }, { "gate", 1 } } },
        { "clean engine, mono, reversed, pre-roll, punch, muted Core", 1, 512, { { "rev", 1 }, { "off", -5 }, { "tune", 3 } }, false, true,
          { { "engine", 1 }, { "safety", 1 } } },
        { "clean engine, mono, every stage, blocks longer than a slot's sum", 1, 2048, {}, true, false, { { "engine", 1 }, { "safety", 1 } } },
        { "clean engine, stereo, untuned layers at other rates read from their copies at the output rate", 2, 512, {}, false, false,
          { { "engine", 1 }, { "safety", 1 } } },
    };

    for (const auto& s : scenarios)
    {
        OrrinthProcessor proc (s.slotOutputs ? OrrinthProcessor::SlotBuses::offered : OrrinthProcessor::SlotBuses::none);
        proc.setActiveSlots (10);
        if (s.slotOutputs)
        {
            auto layout = proc.getBusesLayout();
            // Bus 0 is the main output and follows the scenario's channel count; the others are
            // stereo. A refused layout ends the test, because the size of the audio buffer is
            // taken from this layout later.
            layout.outputBuses.getReference (0) = s.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
            for (int bus = 1; bus < layout.outputBuses.size(); ++bus)
                layout.outputBuses.getReference (bus) = juce::AudioChannelSet::stereo();
            ASSERT_TRUE (proc.setBusesLayout (layout));
        }
        for (int slot = 0; slot < numSlots; ++slot)
        {
            // Neither 44.1 nor 96 kHz equals the 48 kHz that runOnAudioThread prepares, so no slot
            // matches the output rate. The rateCopyBytes check below depends on that.
            placeSample (proc, slot, testaudioLikeKick(), slot % 2 == 0 ? 44100.0 : 96000.0);
            if (s.slotOutputs)
                proc.setParamValue ("out" + juce::String (slot), (float) (slot % 3));
            for (const auto& [key, value] : s.settings)
                proc.setParamValue (key + juce::String (slot), value);
            if (s.everyStage)
                for (const auto& [key, value] : everyStage)
                    proc.setParamValue (key + juce::String (slot), value);
            if (s.alternates)
            {
                auto& takes = proc.slots().alternates();
                for (int t = 1; t <= 3; ++t)
                    takes.addAudio (slot, testaudioLikeKick(), t % 2 == 0 ? 48000.0 : 22050.0, "take", "/nowhere/take.wav");
                takes.setCorrection (slot, 2, -1.5f, true);
                // Every third slot goes back to 0 after the settings loop put it at 1, so one run
                // covers both values of rr.
                if (slot % 3 == 0)
                    proc.setParamValue ("rr" + juce::String (slot), 0.0f);
            }
        }
        for (const auto& [id, value] : s.globals)
            proc.setParamValue (id, value);
        if (s.punchAndMutedCore)
        {
            proc.setParamValue ("punch", 0.8f);
            proc.setParamValue ("mute1", 1.0f);
        }

        // With slot buses on, the buffer needs the channels of all the buses together, not only
        // those of the main one.
        const auto counts = runOnAudioThread (proc, s.slotOutputs ? proc.getTotalNumOutputChannels() : s.channels, s.blockSize);
        EXPECT_EQ (counts.allocations, 0) << s.what;
        EXPECT_EQ (counts.lockCalls, 0) << s.what;
        // Keeps an idle run from passing: 62 notes and one audition request are sent, so well over
        // 40 hits are within reach.
        EXPECT_GT (proc.engine().triggerCount(), 40) << s.what;
        EXPECT_GT (proc.engine().rateCopyBytes(), 0u) << s.what << ": the slots' copies at the output rate were made";
        EXPECT_FALSE (proc.kickPlayer().isPlaying()) << s.what << ": the preview played to its end";
    }
}

TEST (RealtimeSafety, TheTruePeakLimiterNeverAllocatesOrLocks)
{
    // Prepared on this thread; limiting, released and switched on its own audio thread, its
    // reduction read from here meanwhile.
    TruePeakLimiter limiter;
    limiter.prepare (48000.0, 2);
    juce::AudioBuffer<float> block (2, 512);
    audit::Counts counts;
    float reduction = 0.0f;
    std::atomic<bool> done { false };
    std::thread t ([&]
    {
        const audit::Scope scope;
        for (int b = 0; b < 200; ++b)
        {
            // The phase runs on from block to block, so there are no jumps at the edges. A peak of
            // 2.0 is 6.02 dB over full scale, which is why more than 6 dB of reduction is expected
            // at the end.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (c, i, 2.0f * std::sin (0.05f * (float) (b * 512 + i)));
            // On for 40 blocks, off for the next 10, so switching in both directions falls inside
            // the counted span.
            limiter.setEnabled (b % 50 < 40);
            limiter.process (block);
        }
        counts = scope.counts();
        done = true;
    });
    // Polls the meter while the other thread is limiting. Testing done as well ends the loop when
    // that thread finishes before a reduction was seen.
    while (reduction == 0.0f && ! done)
        reduction = limiter.reductionDb();
    t.join();
    // The audio thread may well finish before the first read; the figure waits for the meter.
    if (reduction == 0.0f)
        reduction = limiter.reductionDb();
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.lockCalls, 0);
    EXPECT_GT (reduction, 6.0f);
}

TEST (RealtimeSafety, TheAuditCatchesAllocationsAndLocks)
{
    // The instrument proves nothing if the counters are deaf.
    audit::Counts counts;
    std::thread t ([&]
    {
        const audit::Scope scope;
        // A vector of 100 ints has to take heap memory, and locking a free mutex still is a lock
        // call. The checks ask for at least one of each, not for an exact number.
        std::vector<int> v (100);
        std::mutex m;
        m.lock();
        m.unlock();
        juce::ignoreUnused (v);
        counts = scope.counts();
    });
    t.join();
    EXPECT_GE (counts.allocations, 1);
    EXPECT_GE (counts.lockCalls, 1);
}
