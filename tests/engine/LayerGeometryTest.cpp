#include "EngineFixtures.h"

#include <gtest/gtest.h>

TEST (LayerGeometry, RegionsTrimsReverseAndFades)
{
    struct Case
    {
        int n;
        float strt, end;
        bool rev;
        int startIndex, direction;
        double span, length, fadeIn, fadeOut;
        bool valid;
    };
    // Source rate 44100: an edge fade is at most 1.5 ms = 66.15 source samples.
    const Case cases[] {
        { 3, 0, 100, false, 0, 1, 0, 0, 0, 0, false },                 // too short to play
        { 4, 0, 100, false, 0, 1, 3, 4, 0, 0, true },                  // four samples play
        { 1000, 0, 100, false, 0, 1, 999, 1000, 0, 0, true },          // untrimmed: no fades
        { 1000, 100, 0, false, 998, 1, 1, 2, 66.15, 0, true },         // start past end keeps two samples
        { 1000, 100, 0, true, 998, -1, 0, 2, 0, 0, false },            // ...which reversed is empty
        { 1000, 0, 100, true, 998, -1, 998, 1000, 0, 0, true },        // reverse starts second-to-last
        // 10 % is stored as a hair under 10, and the start point truncates: index 999.
        { 10000, 10, 100, false, 999, 1, 9000, 9001, 66.15, 0, true }, // a 10 % start fades in over 1.5 ms
        { 1000, 1, 100, false, 10, 1, 989, 990, 10, 0, true },         // ...or over what was trimmed, if less
        { 10000, 10, 50, true, 4999, -1, 4000, 4001, 66.15, 66.15, true },
        { 10000, 0, 99.99f, false, 0, 1, 9998, 9999, 0, 1, true },     // end rounds up: one sample trimmed
    };
    for (const auto& c : cases)
    {
        OrrinthProcessor proc;
        enginetest::placeSample (proc, 2, enginetest::constant (1, c.n, 0.5f), 44100.0);
        proc.setParamValue ("strt2", c.strt);
        proc.setParamValue ("end2", c.end);
        proc.setParamValue ("rev2", c.rev ? 1.0f : 0.0f);
        const auto g = proc.layers().computeLayerGeom (2);
        SCOPED_TRACE (testing::Message() << "n " << c.n << " strt " << c.strt << " end " << c.end << " rev " << c.rev);
        EXPECT_EQ (g.valid, c.valid);
        if (c.n >= 4)
        {
            EXPECT_EQ (g.startIndex, c.startIndex);
            EXPECT_EQ (g.direction, c.direction);
            EXPECT_DOUBLE_EQ (g.span, c.span);
            EXPECT_DOUBLE_EQ (g.length, c.length);
        }
        if (c.valid)
        {
            EXPECT_NEAR (g.fadeIn, c.fadeIn, 1e-9);
            EXPECT_NEAR (g.fadeOut, c.fadeOut, 1e-9);
            EXPECT_EQ (g.hasFades, c.fadeIn > 0 || c.fadeOut > 0);
            EXPECT_NEAR (g.fadeInInv, c.fadeIn > 0 ? 1.0 / c.fadeIn : 0.0, 1e-12);
        }
    }
}
