#include "TestAudio.h"

#include "trigger/LowEndFit.h"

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
