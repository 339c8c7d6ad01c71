#include "EngineFixtures.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace
{
constexpr float level = 0.5f;

// One Core layer of a constant value at unity mix and master: the output is level x velocity.
struct Stack
{
    Stack (int slot = 1, int numSamples = 44100, int channels = 1)
    {
        placeSample (proc, slot, constant (channels, numSamples, level), 44100.0);
        proc.setParamValue ("master", 1.0f);
        proc.setParamValue ("mix" + juce::String (slot), 1.0f);
    }
    juce::AudioBuffer<float> play (const std::vector<Hit>& hits, int total, int block = 512, int channels = 2)
    {
        return enginetest::play (proc, hits, total, block, channels);
    }
    OrrinthProcessor proc;
};

juce::AudioBuffer<float> processOneBlock (OrrinthProcessor& proc, juce::MidiBuffer& midi, int n = 512, int channels = 2)
{
    juce::AudioBuffer<float> b (channels, n);
    proc.processBlock (b, midi);
    return b;
}
} // namespace

TEST (PlaybackEngine, NotesStartAtTheirExactSampleWhateverTheBlockSize)
{
    // Retriggers, tails, a delayed layer and the Base's cut-off, through blocks of three sizes.
    OrrinthProcessor proc;
    placeSample (proc, 0, testaudioLikeKick(), 44100.0);
    proc.setActiveSlots (3);
    placeSample (proc, 1, constant (2, 30000, 0.3f), 44100.0);
    placeSample (proc, 2, constant (1, 3000, -0.2f), 44100.0);
    proc.setParamValue ("off2", 3.0f);
    proc.setParamValue ("dec1", 300.0f);
    const std::vector<Hit> hits { { 100, 127 }, { 777, 90 }, { 5000, 64 }, { 5001, 127 }, { 20000, 1 } };

    const auto reference = play (proc, hits, 30000, 4096);
    EXPECT_EQ (firstNonZero (reference), 100);
    for (const auto block : { 1, 64, 500, 512 })
    {
        OrrinthProcessor other;
        placeSample (other, 0, testaudioLikeKick(), 44100.0);
        placeSample (other, 1, constant (2, 30000, 0.3f), 44100.0);
        placeSample (other, 2, constant (1, 3000, -0.2f), 44100.0);
        other.setParamValue ("off2", 3.0f);
        other.setParamValue ("dec1", 300.0f);
        const auto out = play (other, hits, 30000, block);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 30000; ++i)
                ASSERT_EQ (out.getSample (c, i), reference.getSample (c, i)) << "block " << block << " ch " << c << " at " << i;
        EXPECT_EQ (other.engine().triggerCount(), 5);
    }
}

TEST (PlaybackEngine, WhichEventsTriggerAndWhere)
{
    struct Case
    {
        const char* what;
        std::vector<juce::MidiMessage> messages;
        std::vector<int> positions;
        int expectedStart;   // first sounding sample, -1 for silence
        float expectedLevel; // output level at the start
        int hits;
    };
    using M = juce::MidiMessage;
    const Case cases[] {
        { "note-on at 0", { M::noteOn (1, 36, (juce::uint8) 127) }, { 0 }, 0, level, 1 },
        { "any channel and note, velocity/127", { M::noteOn (16, 99, (juce::uint8) 64) }, { 37 }, 37, level * 64 / 127.0f, 1 },
        { "velocity 0 does nothing", { M::noteOn (1, 36, (juce::uint8) 0) }, { 10 }, -1, 0, 0 },
        { "note-offs and controllers are ignored", { M::noteOff (1, 36), M::controllerEvent (1, 7, 100) }, { 5, 6 }, -1, 0, 0 },
        { "a position past the block plays at its end", { M::noteOn (1, 36, (juce::uint8) 127) }, { 900 }, -1, 0, 1 },
        { "a negative position plays at the first unrendered sample", { M::noteOn (1, 36, (juce::uint8) 127) }, { -20 }, 0, level, 1 },
    };
    for (const auto& c : cases)
    {
        Stack s;
        juce::MidiBuffer midi;
        for (size_t i = 0; i < c.messages.size(); ++i)
            midi.addEvent (c.messages[i], c.positions[i]);
        const auto out = processOneBlock (s.proc, midi);
        SCOPED_TRACE (c.what);
        EXPECT_EQ (firstNonZero (out), c.expectedStart);
        if (c.expectedStart >= 0)
        {
            EXPECT_NEAR (out.getSample (0, c.expectedStart), c.expectedLevel, 1e-6f);
            EXPECT_EQ (out.getSample (0, c.expectedStart), out.getSample (1, c.expectedStart));
        }
        EXPECT_EQ (s.proc.engine().triggerCount(), c.hits);
    }

    // The hit queued at the end of a block sounds from the next block's first sample.
    Stack late;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 900);
    processOneBlock (late.proc, midi);
    midi.clear();
    EXPECT_EQ (firstNonZero (processOneBlock (late.proc, midi)), 0);
}

TEST (PlaybackEngine, RetriggerFadesTheOldHitOverFourMilliseconds)
{
    Stack s;
    const auto out = s.play ({ { 0, 127 }, { 1000, 127 } }, 2000);
    const auto step = 1.0f / 176.4f;
    EXPECT_NEAR (out.getSample (0, 999), level, 1e-6f);
    for (const auto k : { 0, 1, 88, 176 })
        EXPECT_NEAR (out.getSample (0, 1000 + k), level + level * (1.0f - (float) k * step), 1e-4f) << k;
    EXPECT_NEAR (out.getSample (0, 1177), level, 1e-6f); // the tail is gone after 4 ms
    EXPECT_FALSE (s.proc.engine().voice (1).releasing);

    // A retrigger every 2 ms keeps replacing the tail: never more than the new hit plus one tail.
    Stack rapid;
    std::vector<Hit> hits;
    for (int t = 0; t < 8000; t += 88)
        hits.push_back ({ t, 127 });
    const auto dense = rapid.play (hits, 8000, 64);
    EXPECT_LE (dense.getMagnitude (0, 0, 8000), 2 * level + 1e-6f);
    EXPECT_GT (dense.getSample (0, 7999), level);
    EXPECT_TRUE (rapid.proc.engine().voice (1).releasing);
}

TEST (PlaybackEngine, TwoNotesAtOneSampleLeaveNoTail)
{
    Stack s;
    s.play ({ { 0, 127 } }, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 100);
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 100);
    const auto out = processOneBlock (s.proc, midi);
    // The first of the pair takes the sounding hit as its tail; the second cuts the first before
    // it rendered anything, so it keeps no tail and the older tail is dropped.
    EXPECT_NEAR (out.getSample (0, 100), level, 1e-6f);
    EXPECT_FALSE (s.proc.engine().voice (1).releasing);
    EXPECT_EQ (s.proc.engine().triggerCount(), 3);
}

TEST (PlaybackEngine, MonoOutputTakesTheChannelMeanThroughChannelZero)
{
    OrrinthProcessor proc;
    juce::AudioBuffer<float> lr (2, 10000);
    juce::FloatVectorOperations::fill (lr.getWritePointer (0), 0.2f, 10000);
    juce::FloatVectorOperations::fill (lr.getWritePointer (1), 0.6f, 10000);
    placeSample (proc, 1, lr, 44100.0);
    proc.setParamValue ("master", 1.0f);
    proc.setParamValue ("hp1", 30.0f);
    const auto mono = play (proc, { { 0, 127 } }, 1000, 256, 1);
    EXPECT_NEAR (mono.getSample (0, 0), 0.4f * 0.9986f, 2e-3f); // the high-pass has barely begun to act
    for (int s = 0; s < FXState::numStages; ++s)
        EXPECT_EQ (proc.engine().voice (1).fx.mem[s][1].y1, 0.0f);

    OrrinthProcessor stereoProc;
    placeSample (stereoProc, 1, lr, 44100.0);
    stereoProc.setParamValue ("master", 1.0f);
    const auto stereo = play (stereoProc, { { 0, 127 } }, 10, 256, 2);
    EXPECT_NEAR (stereo.getSample (0, 5), 0.2f, 1e-6f);
    EXPECT_NEAR (stereo.getSample (1, 5), 0.6f, 1e-6f);
}

TEST (PlaybackEngine, MutedLayerKeepsTimeButNotItsPlace)
{
    OrrinthProcessor proc;
    juce::AudioBuffer<float> ramp (1, 44100);
    for (int i = 0; i < 44100; ++i)
        ramp.setSample (0, i, (float) i / 44100.0f);
    placeSample (proc, 1, ramp, 44100.0);
    proc.setParamValue ("master", 1.0f);
    proc.setParamValue ("atk1", 10.0f);
    proc.prepareToPlay (44100.0, 100);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
    processOneBlock (proc, midi, 100);
    midi.clear();
    const auto stoodAt = proc.engine().voice (1).position;
    proc.setParamValue ("mute1", 1.0f);
    EXPECT_EQ (processOneBlock (proc, midi, 100).getMagnitude (0, 0, 100), 0.0f);
    EXPECT_EQ (proc.engine().voice (1).position, stoodAt);
    EXPECT_EQ (proc.engine().voice (1).elapsed, 200.0);

    proc.setParamValue ("mute1", 0.0f);
    const auto resumed = processOneBlock (proc, midi, 100);
    // Reading resumes where it stood, while the attack has moved on by the muted block's 100 samples.
    const auto u = 200.0f / 441.0f;
    EXPECT_NEAR (resumed.getSample (0, 0), (float) (stoodAt / 44100.0) * u * u * (3 - 2 * u), 1e-6f);
}

TEST (PlaybackEngine, DelayRestartsWithEveryHit)
{
    Stack s;
    s.proc.setParamValue ("off1", 50.0f);
    std::vector<Hit> every30ms;
    for (int t = 0; t < 44100; t += 1323)
        every30ms.push_back ({ t, 127 });
    EXPECT_EQ (s.play (every30ms, 44100).getMagnitude (0, 44100), 0.0f);

    const auto single = s.play ({ { 0, 127 } }, 4000);
    EXPECT_EQ (firstNonZero (single), 2205);
}

TEST (PlaybackEngine, AuditionSwapLockAndActiveCount)
{
    Stack s (3);
    juce::MidiBuffer midi;
    s.proc.engine().requestAudition();
    EXPECT_EQ (processOneBlock (s.proc, midi).getMagnitude (0, 512), 0.0f); // slot 3 is not active yet
    EXPECT_FALSE (s.proc.engine().isAuditionPending());
    EXPECT_EQ (s.proc.engine().triggerCount(), 1);

    s.proc.setActiveSlots (4);
    s.proc.engine().requestAudition();
    auto out = processOneBlock (s.proc, midi);
    EXPECT_NEAR (out.getSample (0, 0), level, 1e-6f);

    // While a swap holds the lock, blocks are silent and their notes are lost.
    {
        const juce::SpinLock::ScopedLockType swap (s.proc.slots().sampleLock());
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
        s.proc.engine().requestAudition();
        EXPECT_EQ (processOneBlock (s.proc, midi).getMagnitude (0, 512), 0.0f);
    }
    EXPECT_EQ (s.proc.engine().triggerCount(), 2);
    // The audition request was not consumed by the locked block: it plays in the next one,
    // over the tail of the hit before.
    midi.clear();
    EXPECT_NEAR (processOneBlock (s.proc, midi).getSample (0, 0), 2 * level, 1e-6f);
    EXPECT_EQ (s.proc.engine().triggerCount(), 3);

    // Lowering the count stops a sounding layer above it, with the retrigger's 4 ms fade.
    s.proc.setActiveSlots (3);
    out = processOneBlock (s.proc, midi);
    EXPECT_NEAR (out.getSample (0, 0), level, 1e-6f);
    EXPECT_EQ (out.getMagnitude (177, 512 - 177), 0.0f);
}

TEST (PlaybackEngine, BaseCutsLongerLayersWithAFade)
{
    OrrinthProcessor proc;
    placeSample (proc, 0, constant (1, 4410, level), 44100.0); // 100 ms Base
    placeSample (proc, 1, constant (1, 44100, level), 44100.0);
    proc.setParamValue ("master", 1.0f);
    proc.setParamValue ("mix0", 1.0f);
    proc.setParamValue ("mix1", 1.0f);
    const auto out = play (proc, { { 0, 127 } }, 10000, 512);
    // Cut at 4410 samples; the fade takes the last 15 % of the length (10 to 120 ms): 661.5 samples.
    EXPECT_NEAR (out.getSample (0, 3748), 2 * level, 1e-6f);
    EXPECT_NEAR (out.getSample (0, 4079), level, 1e-3f); // halfway down the raised cosine
    EXPECT_EQ (out.getSample (0, 4410), 0.0f);
    EXPECT_EQ (out.getMagnitude (0, 4410, 5590), 0.0f);

    proc.setParamValue ("mute0", 1.0f);
    const auto unmuted = play (proc, { { 0, 127 } }, 10000, 512);
    EXPECT_NEAR (unmuted.getSample (0, 9999), level, 1e-6f);
}

// "-" under a sounding layer ends its hit with the retrigger's 4 ms fade; "+" (or an undo of
// the removal) brings back the layer for the next note, never the hit it had, even when the
// slot comes back before the next block.
TEST (PlaybackEngine, ARemovedLayersHitFadesOutAndNeverComesBack)
{
    for (const bool backBeforeNextBlock : { false, true })
    {
        SCOPED_TRACE (backBeforeNextBlock ? "back before the next block" : "back blocks later");
        Stack s (3); // EMBER alone, a constant 0.5 for a second
        s.proc.setActiveSlots (4);
        s.proc.prepareToPlay (44100.0, 256);
        juce::MidiBuffer hit, none;
        hit.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
        EXPECT_GT (processOneBlock (s.proc, hit, 256).getMagnitude (0, 256), 0.4f);

        s.proc.setActiveSlots (3);
        if (backBeforeNextBlock)
            s.proc.setActiveSlots (4);
        const auto fading = processOneBlock (s.proc, none, 256);
        const auto fadeLength = (int) std::ceil (44100.0 * 0.004);
        EXPECT_GT (fading.getSample (0, 0), 0.4f) << "a fade, not a step";
        for (int i = 1; i < fadeLength; ++i)
            ASSERT_LE (fading.getSample (0, i), fading.getSample (0, i - 1)) << i;
        EXPECT_EQ (fading.getMagnitude (fadeLength, 256 - fadeLength), 0.0f);

        s.proc.setActiveSlots (4);
        for (int block = 0; block < 8; ++block)
            ASSERT_EQ (processOneBlock (s.proc, none, 256).getMagnitude (0, 256), 0.0f) << "block " << block;
        EXPECT_GT (processOneBlock (s.proc, hit, 256).getMagnitude (0, 256), 0.4f) << "the next note plays it";
    }
}
