#include "editor/theme/ValueNoise.h"

#include <gtest/gtest.h>

#include <cmath>

// The lattice is the root of every hand-drawn shape: if it changed, every wobble in the editor
// would move. These values were worked out by hand from the hash (32-bit wrapping arithmetic).
TEST (ValueNoise, LatticeValuesFollowTheHash)
{
    const struct { int seed, index, v; } cases[] {
        { 0, 0, 0 },         { 1, 0, 29142 },    { 0, 1, 42021 },  { 7, 3, 27015 },
        { 19, 12, 10672 },   { -5, 4, 5046 },    { 300, 100000, 9152 },
        { 123456789, 2147483647, 36570 },        { -1, -1, 48113 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "seed " << c.seed << " index " << c.index);
        EXPECT_FLOAT_EQ (theme::noiseLattice (c.seed, c.index), (float) c.v / 32767.5f - 1.0f);
    }
}

TEST (ValueNoise, LatticeStaysWithinMinusOneToOne)
{
    float lo = 1.0f, hi = -1.0f;
    for (int seed = 0; seed < 50; ++seed)
        for (int i = 0; i < 2000; ++i)
        {
            const auto v = theme::noiseLattice (seed, i);
            lo = std::min (lo, v);
            hi = std::max (hi, v);
        }
    EXPECT_GE (lo, -1.0f);
    EXPECT_LE (hi, 1.0f);
    EXPECT_LT (lo, -0.99f); // and it does use the whole range
    EXPECT_GT (hi, 0.99f);
}

TEST (ValueNoise, SmoothNoiseHitsTheLatticeAndEasesBetween)
{
    for (const auto seed : { 3, 19, 301 })
        for (int i = 0; i < 20; ++i)
        {
            const auto a = theme::noiseLattice (seed, i), b = theme::noiseLattice (seed, i + 1);
            EXPECT_FLOAT_EQ (theme::noise (seed, (float) i), a);
            EXPECT_NEAR (theme::noise (seed, (float) i + 0.5f), 0.5f * (a + b), 1e-6f); // smoothstep(0.5) = 0.5
            EXPECT_NEAR (theme::noise (seed, (float) i + 0.25f), a + 0.15625f * (b - a), 1e-6f);
        }
}
