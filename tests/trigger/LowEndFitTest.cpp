#include "TestAudio.h"

#include "trigger/LowEndFit.h"
#include "trigger/RecordingTrigger.h"

#include <gtest/gtest.h>

// The stack's low end moved and turned until it sums strongest with the recorded kick's: a
// stack that is the recorded kick late, early or upside down comes back to it, within 0.2 ms
// (the strongest sum of two windows of a decaying body need not fall exactly on the match).
TEST (LowEndFit, FindsTheShiftAndPolarityThatUndoTheStacks)
{
    const auto kick = testaudio::kickBody (50.0, 0.2, 0.8f);
    std::vector<float> recorded (6615);
    for (size_t i = 0; i < recorded.size(); ++i)
        recorded[i] = kick.getSample (0, (int) i + 100);

    struct Case { int late; float sign; };
    for (const auto c : { Case { 0, 1.0f }, Case { 25, 1.0f }, Case { -40, 1.0f }, Case { 12, -1.0f }, Case { 0, -1.0f } })
    {
        SCOPED_TRACE (juce::String (c.late) + (c.sign < 0 ? " inverted" : ""));
        std::vector<float> stack (recorded.size());
        for (size_t i = 0; i < stack.size(); ++i)
            stack[i] = c.sign * kick.getSample (0, (int) i + 100 + c.late);
        const auto fit = lowendfit::fit (recorded, stack, 88);
        EXPECT_EQ (fit.inverted, c.sign < 0.0f);
        EXPECT_NEAR (fit.shift, c.late, 8);
    }
}

TEST (LowEndFit, AveragesTheHitsEachAtItsLevel)
{
    std::vector<float> mono (100, 0.0f);
    for (int i = 0; i < 4; ++i)
    {
        mono[(size_t) (10 + i)] = 0.5f;
        mono[(size_t) (60 + i)] = 0.25f;
    }
    const auto average = lowendfit::averageFrom (mono.data(), 100, { 10, 60, 98 }, { 0.5f, 0.25f, 0.0f }, 4);
    for (const auto v : average)
        EXPECT_FLOAT_EQ (v, 1.0f);
}

// The stack fitted to the kick the detector learned from a recording: a stack whose sample is
// the recorded kick cut 1 ms late (its body 1 ms ahead once its onset lands on the recorded
// one) is moved 1 ms later, an upside-down one is turned, each within 0.2 ms.
TEST (LowEndFit, TheStackIsFittedToTheLearnedKick)
{
    auto kick = testaudio::fullKick (55.0, 0.6f);
    juce::AudioBuffer<float> recording (1, 44100);
    recording.clear();
    for (const auto at : { 3000, 14000, 25000, 36000 })
        recording.addFrom (0, at, kick, 0, 0, std::min (kick.getNumSamples(), recording.getNumSamples() - at));
    const auto learned = recordingtrigger::detect (recording, 44100.0, {}, true).learned;
    ASSERT_GT (learned.length, 0);

    struct Case { int cut; float sign; int shift; double rate; };
    for (const auto c : { Case { 0, 1.0f, 0, 44100.0 }, Case { 22, 1.0f, 22, 44100.0 }, Case { 22, -1.0f, 22, 44100.0 },
                          Case { 11, 1.0f, 11, 44100.0 }, Case { 33, 1.0f, 33, 44100.0 },
                          Case { 0, -1.0f, 0, 44100.0 }, Case { 24, 1.0f, 22, 48000.0 } })
    {
        SCOPED_TRACE (juce::String (c.cut) + (c.sign < 0 ? " inverted at " : " at ") + juce::String (c.rate));
        // The stack as rendered at its own rate, from its onset.
        std::vector<float> stack (4000);
        for (size_t i = 0; i < stack.size(); ++i)
        {
            const auto at = (double) c.cut + (double) i * 44100.0 / c.rate;
            const auto k = (int) at;
            stack[i] = c.sign * (kick.getSample (0, k) + (float) (at - k) * (kick.getSample (0, k + 1) - kick.getSample (0, k)));
        }
        const auto fit = lowendfit::fitToKick (learned, stack, c.rate, -44, 44);
        EXPECT_EQ (fit.inverted, c.sign < 0.0f);
        EXPECT_NEAR (fit.shift, c.shift, 9);
    }
    EXPECT_EQ (lowendfit::fitToKick ({}, std::vector<float> (100, 0.5f), 44100.0, -88, 88).shift, 0) << "nothing learned";
}
