// The phase check's verdict over layers already rendered, with no instrument around it.
#include "analysis/LowEnd.h"
#include "analysis/PhaseCheck.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
std::vector<float> lowSine (float sign, double hz = 55.0)
{
    std::vector<float> v ((size_t) lowend::renderLength);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = sign * 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) i / 44100.0);
    return v;
}
} // namespace

TEST (PhaseVerdict, NamesTheMostOpposedPairOrSaysAllIsWell)
{
    using phasecheck::verdict;
    EXPECT_EQ (verdict ({}), juce::String());
    EXPECT_EQ (verdict ({ { 0, lowSine (1) } }), juce::String());
    EXPECT_EQ (verdict ({ { 0, lowSine (1) }, { 1, lowSine (1) } }), "phase: good");
    EXPECT_EQ (verdict ({ { 0, lowSine (1) }, { 1, lowSine (1) }, { 3, lowSine (-1) } }),
               "(!) PHASE CLASH: BASE x EMBER are cancelling in the low end; try FIX PHASE");
    // Silence correlates with nothing: neither good nor opposed, it counts as 0.
    EXPECT_EQ (verdict ({ { 1, lowSine (1) }, { 2, std::vector<float> ((size_t) lowend::renderLength) } }),
               "phase: ok (CORE x SPARK slightly opposed)");
}
