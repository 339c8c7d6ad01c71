/*
 * Runs layer::advanceRun and a loop of layer::advance over the same parameters, from two runners
 * set to the same position. Each case reshapes one plain layer and picks a start time. The loop
 * stops at the first sample advance refuses, which gives the count the run must return. The
 * runners' position and decay gain must then agree as well, since the next run would carry on from
 * them.
 */
#include "engine/LayerStep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A run of samples gives, to the bit, what the samples give one by one: where only the read
// position moves (the straight pass) and wherever anything else moves or the layer ends.
TEST (LayerStep, ARunAdvancesAsSamplesOneByOne)
{
    struct Case
    {
        std::string what;
        void (*shape) (LayerParams&);
        // In output samples; the runner's position is in source samples, so 1000 here starts it at
        // 1000 * 0.91875 = 918.75.
        double t;
    };
    const auto plain = [] (LayerParams& lp)
    {
        lp.baseStep = 44100.0 / 48000.0;
        lp.gain = 0.7f;
        lp.geom.span = 44100.0;
        lp.geom.startIndex = 120;
        lp.geom.valid = true;
        lp.cutOn = true;
        // Counted in output samples like t: a run of 32 from 37990 meets the fade at its eleventh
        // sample, while runs of 1 and 7 stop short of it.
        lp.cutoff = 40000.0;
        lp.fadeStart = 38000.0;
        lp.outputRate = 48000.0;
    };
    const Case cases[] {
        { "plain", [] (LayerParams&) {}, 1000.0 },
        { "backwards", [] (LayerParams& lp) { lp.geom.direction = -1; lp.geom.startIndex = 44000; }, 1000.0 },
        { "into the cut's fade", [] (LayerParams&) {}, 37990.0 },
        { "past the cut", [] (LayerParams&) {}, 39990.0 },
        { "in the attack", [] (LayerParams& lp) { lp.attackOn = true; lp.attackSamples = 2000.0; lp.attackInv = 1.0 / 2000.0; }, 1990.0 },
        { "after the attack", [] (LayerParams& lp) { lp.attackOn = true; lp.attackSamples = 2000.0; lp.attackInv = 1.0 / 2000.0; }, 2000.0 },
        { "edge fades", [] (LayerParams& lp) { lp.geom.hasFades = true; lp.geom.fadeIn = 1000.0; lp.geom.fadeInInv = 1e-3; lp.geom.fadeOut = 500.0; lp.geom.fadeOutInv = 2e-3; }, 1080.0 },
        { "decay", [] (LayerParams& lp) { lp.decayOn = true; lp.decayCoef = 0.9999; }, 1000.0 },
        { "drop", [] (LayerParams& lp) { lp.dropOn = true; lp.dropRatio = 2.0; lp.dropInv = 1.0 / 4800.0; }, 1000.0 },
        { "punch", [] (LayerParams& lp) { lp.punchOn = true; }, 100.0 },
        { "at the end", [] (LayerParams& lp) { lp.geom.span = 1000.0 + 20.0; }, 1000.0 },
    };
    for (const auto& c : cases)
        for (int count : { 1, 7, 32 })
        {
            LayerParams lp;
            plain (lp);
            c.shape (lp);
            LayerRunner one, run;
            // The end case starts 20 source samples before its span of 1020, about 22 steps of
            // 0.91875, so only the run of 32 is cut short. From 918.75 even that run would finish
            // before the end.
            one.pos = run.pos = c.what == "at the end" ? 1000.0 : c.t * lp.baseStep;
            std::vector<double> index (32), step (32);
            std::vector<float> edge (32), envelope (32);
            const auto got = layer::advanceRun (lp, run, c.t, count, 0.5f, index.data(), edge.data(), envelope.data(), step.data());
            int expected = 0;
            for (; expected < count; ++expected)
            {
                double i = 0, s = 0;
                float e = 0, v = 0;
                if (! layer::advance (lp, one, c.t + expected, 0.5f, i, e, v, s))
                    break;
                SCOPED_TRACE (c.what + ", " + std::to_string (count) + " at " + std::to_string (expected));
                ASSERT_EQ (index[(size_t) expected], i);
                ASSERT_EQ (edge[(size_t) expected], e);
                ASSERT_EQ (envelope[(size_t) expected], v);
                ASSERT_EQ (step[(size_t) expected], s);
            }
            EXPECT_EQ (got, expected) << c.what;
            EXPECT_EQ (run.pos, one.pos) << c.what;
            EXPECT_EQ (run.decayGain, one.decayGain) << c.what;
        }
}
