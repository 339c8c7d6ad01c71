/*
 * Feeds recorded kicks to TriggerInput block by block and checks the notes it writes, the delayed
 * input it mixes and the template it learns. listenTo is the shared driver: for each block it
 * calls listen and then mixDelayedInput, or stop once stopAt is reached, and gathers notes and
 * output on one time line. The object is prepared first and keeps its state between calls, so the
 * LEARN tests play the input, ask, and play again.
 */
#include "TestAudio.h"
#include "TriggeredKicks.h"

#include "trigger/TriggerInput.h"

#include <gtest/gtest.h>

namespace
{
struct Played
{
    // Each event with its position in the whole input: the block's start plus the offset inside
    // the block.
    std::vector<std::pair<std::int64_t, juce::MidiMessage>> events;
    juce::AudioBuffer<float> output;
};

// The input through the trigger in blocks, as the processor drives it, with the output the
// delayed input alone (the stack's render is not the trigger's).
Played listenTo (TriggerInput& t, const juce::AudioBuffer<float>& input, int block, float mix, int stopAt = -1)
{
    Played p;
    p.output.setSize (1, input.getNumSamples());
    p.output.clear();
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    juce::AudioBuffer<float> out (1, block);
    for (int at = 0; at < input.getNumSamples(); at += block)
    {
        const auto n = std::min (block, input.getNumSamples() - at);
        midi.clear();
        // From stopAt on, stop runs again in each block, so a test that counts one note off also
        // shows that repeated stops add none.
        if (stopAt >= 0 && at >= stopAt)
            t.stop (midi);
        else
        {
            const float* channels[] = { input.getReadPointer (0, at) };
            t.listen (channels, 1, n, {}, 36, midi);
        }
        out.clear();
        if (stopAt < 0 || at < stopAt)
            t.mixDelayedInput (out, n, mix);
        p.output.copyFrom (0, at, out, 0, 0, n);
        for (const auto m : midi)
            p.events.push_back ({ at + m.samplePosition, m.getMessage() });
    }
    return p;
}

juce::AudioBuffer<float> kicksAt (std::initializer_list<int> at, int length)
{
    return triggertest::kicksAt (at, length, 0.5f);
}
} // namespace

TEST (TriggerInput, EachHitIsTheRootsNoteAtItsOnsetPlusTheLatencyEarlyByTheStacksLead)
{
    const auto input = kicksAt ({ 3000, 20000 }, 40000);
    // ALIGN's shift moves the note later, or earlier as far as the latency leaves room.
    for (const auto& [lead, block, shift] : { std::tuple { 0, 512, 0 }, std::tuple { 30, 64, 0 }, std::tuple { 500, 1000, 0 },
                                              std::tuple { 10, 512, 25 }, std::tuple { 10, 256, -20 }, std::tuple { 10, 512, -300 } })
    {
        TriggerInput t;
        t.prepare (44100.0, 1024);
        t.setStackLead (lead);
        t.setAlignment (shift, false);
        EXPECT_EQ (t.latencySamples(), 220);
        const auto played = listenTo (t, input, block, 0.0f);
        std::vector<std::int64_t> ons;
        for (const auto& [at, m] : played.events)
            if (m.isNoteOn())
            {
                EXPECT_EQ (m.getNoteNumber(), 36);
                ons.push_back (at);
            }
        ASSERT_EQ (ons.size(), 2u) << lead;
        // The lead is honoured as far as the latency leaves room beside the detector's lookahead.
        TriggerDetector detector;
        detector.prepare (44100.0);
        // Positive is early, negative late. Lead 10 with shift 25 gives -15, so the first note is
        // due at 3000 + 220 + 15 = 3235. Lead 500, or lead 10 with shift -300, is capped at what
        // the detector's own latency leaves of the 220.
        const auto early = std::min (lead - shift, 220 - detector.getLatencySamples());
        EXPECT_NEAR ((double) ons[0], 3000 + 220 - early, 1) << lead << " " << shift;
        EXPECT_NEAR ((double) ons[1], 20000 + 220 - early, 1) << lead << " " << shift;
        EXPECT_EQ (t.hitCount(), 2);
    }
}

TEST (TriggerInput, TheInputIsMixedInLateByTheLatencyAndAStopLetsGoOfTheLastNote)
{
    const auto input = kicksAt ({ 3000 }, 20000);
    TriggerInput t;
    t.prepare (44100.0, 512);
    // 15360 is 30 blocks of 512, so the stop falls on the start of a block and the comparison
    // below ends right there. The first 220 output samples are the delay and are not compared.
    const auto played = listenTo (t, input, 512, 0.5f, 15360);
    for (int i = 0; i + 220 < 15360; ++i)
        ASSERT_EQ (played.output.getSample (0, i + 220), 0.5f * input.getSample (0, i)) << i;

    int offs = 0;
    for (const auto& [at, m] : played.events)
        if (m.isNoteOff())
        {
            ++offs;
            EXPECT_EQ (at, 15360);
        }
    EXPECT_EQ (offs, 1) << "the held note ends once, when the input stops";
}

TEST (TriggerInput, LearnTakesTheTemplateAtTheNextBlock)
{
    const auto input = kicksAt ({ 3000, 20000 }, 40000);
    TriggerInput t;
    t.prepare (48000.0, 512);
    listenTo (t, input, 512, 0.0f);
    EXPECT_FALSE (t.hasTemplate());
    // LEARN draws on hits already heard, so the input is played before the request, and again
    // after it for the request to be taken up while listening.
    t.requestLearn();
    listenTo (t, input, 512, 0.0f);
    EXPECT_TRUE (t.hasTemplate());
    t.forgetTemplate();
    listenTo (t, input, 512, 0.0f);
    EXPECT_FALSE (t.hasTemplate());
}

// LEARN's template is handed back for the recipe to keep, and a kept one offered to another
// trigger is matched from its next block, through a prepare at the same rate, but not at another.
TEST (TriggerInput, ALearnedKickIsHandedBackAndAnOfferedOneHeldThroughPrepare)
{
    const auto input = kicksAt ({ 3000, 20000 }, 40000);
    TriggerInput learner;
    learner.prepare (48000.0, 512);
    KickTemplate learned;
    listenTo (learner, input, 512, 0.0f);
    EXPECT_FALSE (learner.takeLearned (learned));
    learner.requestLearn();
    listenTo (learner, input, 512, 0.0f);
    ASSERT_TRUE (learner.takeLearned (learned));
    EXPECT_GT (learned.length, 0);
    EXPECT_FALSE (learner.takeLearned (learned)) << "handed back once";

    TriggerInput t;
    t.prepare (48000.0, 512);
    t.offerTemplate (learned);
    // The 44.1 kHz step has no usable template, but the last step at 48 kHz has it again without a
    // second offer, so a change of rate must set the kept one aside and not discard it.
    for (const auto& [rate, block, kept] : { std::tuple { 48000.0, 512, true }, std::tuple { 48000.0, 64, true },
                                             std::tuple { 44100.0, 512, false }, std::tuple { 48000.0, 512, true } })
    {
        t.prepare (rate, block);
        listenTo (t, input, block, 0.0f);
        EXPECT_EQ (t.hasTemplate(), kept) << rate << " " << block;
    }
}
