/*
 * Checks how a layer is shaped over time and when it ends, from its gain curves and pitch drop to
 * the length that cuts the whole stack. Several tests play a constant, so the output itself is the
 * gain curve; others ask layerStep about single moments. That call needs a LayerParams whose
 * geometry was computed first; it returns false once the layer is over and otherwise fills in the
 * read position, gains and step.
 */
#include "EngineFixtures.h"
#include "engine/SampleReader.h"

#include <gtest/gtest.h>

#include <cmath>

using enginetest::constant;
using enginetest::placeSample;

namespace
{
constexpr float level = 0.5f;

// A slot holding a constant, so each rendered sample is level x envelope x amplitude.
struct ConstantSlot
{
    explicit ConstantSlot (int numSamples = 44100, double rate = 44100.0)
    {
        placeSample (proc, 1, constant (1, numSamples, level), rate);
        // Mix acts squared, so 1 leaves the output at 0.5 times the envelope.
        proc.setParamValue ("mix1", 1.0f);
    }
    std::vector<float> render (int n = 44100) const { return proc.layers().renderSlotMono (1, n, LayerRenderer::ownOffset, LayerRenderer::ownPolarity); }
    OrrinthProcessor proc;
};

// Gives the index of the last sounding sample, or -1 for silence, so adding 1 yields a length in
// samples, 0 when nothing plays.
int lastNonZero (const std::vector<float>& v)
{
    for (int i = (int) v.size() - 1; i >= 0; --i)
        if (v[(size_t) i] != 0.0f)
            return i;
    return -1;
}

float smooth (float u) { return u * u * (3 - 2 * u); }
} // namespace

TEST (LayerShaping, AttackRisesAlongSmoothstepAndDecayEndsAtMinus60dB)
{
    ConstantSlot s;
    s.proc.setParamValue ("atk1", 10.0f);
    // 10 ms is 441 samples. At i = 220, u = 0.499 and the curve gives 0.498, so the output is
    // about 0.249; sample 600 lies past the attack.
    auto out = s.render();
    for (const auto i : { 0, 110, 220, 331, 440 })
        EXPECT_NEAR (out[(size_t) i], level * smooth ((float) i / 441.0f), 1e-5f) << i;
    EXPECT_NEAR (out[600], level, 1e-6f);

    s.proc.setParamValue ("atk1", 0.0f);
    s.proc.setParamValue ("dec1", 20.0f);
    out = s.render();
    // 20 ms at 44.1 kHz: the gain falls 60 dB over 882 samples, where the layer stops.
    EXPECT_NEAR (lastNonZero (out), 881, 1);
    // The fall is even in decibels: half of the 882 samples brings half of the 60 dB, from 0.5 to
    // about 0.016.
    EXPECT_NEAR (20 * std::log10 (out[441] / level), -30.0, 0.1);

    // From 1900 ms on, the decay is off and the layer plays to the end of its sample.
    s.proc.setParamValue ("dec1", 1900.0f);
    // The render outlasts the sample, so the sample's end decides. Playback stops on reaching the
    // last index, 44099, which makes 44098 the last one heard.
    EXPECT_EQ (lastNonZero (s.render (50000)), 44098);
}

TEST (LayerShaping, PitchDropStartsFastAndReachesNominalAtTheDropTime)
{
    OrrinthProcessor proc;
    placeSample (proc, 1, constant (1, 441000, level), 44100.0);
    proc.setParamValue ("pdrp1", 12.0f);
    proc.setParamValue ("pdrt1", 60.0f);

    LayerParams lp;
    lp.geom = proc.layers().computeLayerGeom (1);
    proc.layers().fillLayerShaping (lp, 1, 44100.0);
    ASSERT_TRUE (lp.dropOn);

    LayerRunner runner;
    double readIndex, step;
    float edge, env;
    struct Case { double t, step; };
    // Source and output rates are equal, so step is the pitch ratio alone, 2.0 for 12 semitones.
    // Halfway through the 2646 samples its excess over 1 is down to 0.25, the square of the half
    // still to go; a straight ramp would give 1.5.
    for (const auto c : { Case { 0, 2.0 }, Case { 1323, 1.25 }, Case { 2646, 1.0 }, Case { 10000, 1.0 } })
    {
        ASSERT_TRUE (proc.layers().layerStep (lp, runner, c.t, readIndex, edge, env, step));
        EXPECT_NEAR (step, c.step, 1e-9) << c.t;
    }
}

TEST (LayerShaping, PunchCurveAndCutoffFade)
{
    OrrinthProcessor proc;
    EXPECT_FLOAT_EQ (proc.layers().punchGain (0.0), 1.0f);
    proc.setParamValue ("punch", 1.0f);
    EXPECT_FLOAT_EQ (proc.layers().punchGain (0.0), 0.15f);
    EXPECT_NEAR (proc.layers().punchGain (0.06), 0.575f, 1e-6f);
    EXPECT_FLOAT_EQ (proc.layers().punchGain (0.12), 1.0f);
    EXPECT_FLOAT_EQ (proc.layers().punchGain (1.0), 1.0f);

    // Punch shapes the Base alone.
    ConstantSlot core;
    core.proc.setParamValue ("punch", 1.0f);
    EXPECT_FLOAT_EQ (core.render()[0], level);
    placeSample (core.proc, 0, constant (1, 44100, level), 44100.0);
    core.proc.setParamValue ("mix0", 1.0f);
    EXPECT_NEAR (core.proc.layers().renderSlotMono (0, 10, LayerRenderer::ownOffset, LayerRenderer::ownPolarity)[0],
                 level * 0.15f, 1e-6f);

    // The cut-off fade is a raised cosine from fadeStart to the cut-off, where the layer ends.
    LayerParams lp;
    // The fade is set by hand instead of through fillLayerShaping, on an untrimmed layer without
    // edge fades. At 850 a quarter of its 200 samples is done: 0.5 * (1 + cos (45 degrees)) =
    // 0.854.
    lp.geom = core.proc.layers().computeLayerGeom (1);
    lp.cutOn = true;
    lp.fadeStart = 800;
    lp.cutoff = 1000;
    LayerRunner runner;
    double readIndex, step;
    float edge, env;
    struct Case { double t; float env; };
    for (const auto c : { Case { 800, 1.0f }, Case { 850, 0.8535534f }, Case { 900, 0.5f }, Case { 999, 0.0000617f } })
    {
        ASSERT_TRUE (core.proc.layers().layerStep (lp, runner, c.t, readIndex, edge, env, step));
        EXPECT_NEAR (env, c.env, 1e-6f) << c.t;
    }
    EXPECT_FALSE (core.proc.layers().layerStep (lp, runner, 1000, readIndex, edge, env, step));
}

TEST (LayerShaping, EndTimeMatchesWhereTheRenderedLayerStops)
{
    struct Case { float tune, pdrp, pdrt, dec, off, strt; };
    // With nothing set the layer ends at about 8819 samples; an offset of -20 skips the first 882,
    // and a decay of 80 ms stops it at 3528. In the last case a start at 90 % leaves about 882
    // source samples, well inside the 300 ms drop.
    const Case cases[] {
        { 0, 0, 60, 2000, 0, 0 },       { 7, 0, 60, 2000, 0, 0 },     { 0, 12, 60, 2000, 0, 0 },
        { -5, 7, 300, 2000, 0, 30 },    { 0, 0, 60, 2000, -20, 0 },  { 0, 0, 60, 80, 0, 0 },
        { 0, 12, 2, 2000, 0, 0 },       { 0, 12, 300, 2000, 0, 90 },  // the layer ends within its drop
    };
    for (const auto& c : cases)
    {
        ConstantSlot s (8820); // 200 ms
        for (const auto& [id, v] : { std::pair { "tune1", c.tune }, std::pair { "pdrp1", c.pdrp }, std::pair { "pdrt1", c.pdrt },
                                     std::pair { "dec1", c.dec }, std::pair { "off1", c.off }, std::pair { "strt1", c.strt } })
            s.proc.setParamValue (id, v);
        const auto g = s.proc.layers().computeLayerGeom (1);
        const auto preRoll = s.proc.layers().preRollFor (1, s.proc.param (SlotKey::off, 1));
        const auto predicted = s.proc.layers().layerEndSeconds (1, g, preRoll) * 44100.0;
        // The prediction can fall between samples while the render gives a whole count, hence the
        // tolerance of 1.5.
        const auto rendered = lastNonZero (s.render()) + 1;
        EXPECT_NEAR (rendered, predicted, 1.5) << "tune " << c.tune << " drop " << c.pdrp << "/" << c.pdrt << " dec " << c.dec
                                               << " off " << c.off << " strt " << c.strt;
    }
}

TEST (LayerShaping, LengthRuling)
{
    OrrinthProcessor proc;
    placeSample (proc, 0, constant (1, 4410, level), 44100.0);   // Base: 100 ms
    placeSample (proc, 1, constant (1, 22050, level), 44100.0);  // Core: 500 ms
    placeSample (proc, 2, constant (1, 8820, level), 44100.0);   // Spark: 200 ms
    // The samples are at 44100 but the cut-off is asked for at 48000, so mixing up the two rates
    // would show. Parameters are read anew on each call, and the settings below build on one
    // another.
    const auto ruled = [&] { return proc.layers().computeCutoffSamples (48000.0) / 48000.0; };

    EXPECT_NEAR (ruled(), 0.1, 1e-4);     // the Base rules while it can be heard, even when shortest
    proc.setParamValue ("off0", 50.0f);
    EXPECT_NEAR (ruled(), 0.15, 1e-4);    // its delay counts
    proc.setParamValue ("off0", -200.0f);
    EXPECT_EQ (ruled(), 0.0);             // pre-rolled past its end: no cut-off at all
    proc.setParamValue ("off0", 0.0f);

    proc.setParamValue ("mute0", 1.0f);
    EXPECT_NEAR (ruled(), 0.5, 1e-4);     // then the longest audible layer
    proc.setParamValue ("gain1", -24.0f);
    EXPECT_NEAR (ruled(), 0.2, 1e-4);     // a layer at the bottom of the gain range does not count
    proc.setParamValue ("gain1", -23.8f);
    EXPECT_NEAR (ruled(), 0.5, 1e-4);
    proc.setParamValue ("mix1", 0.05f);
    EXPECT_NEAR (ruled(), 0.2, 1e-4);
    proc.setActiveSlots (3);
    // With the Base muted and Core and Spark mixed too low, no layer is left to rule, and 0 means
    // no cut-off.
    proc.setParamValue ("mix2", 0.0f);
    EXPECT_EQ (ruled(), 0.0);
}

TEST (LayerShaping, OfflineRenderersFollowOffsetAndPolarityChoices)
{
    OrrinthProcessor proc;
    juce::AudioBuffer<float> sine (1, 44100);
    for (int i = 0; i < sine.getNumSamples(); ++i)
        sine.setSample (0, i, (float) std::sin (i * 0.01));
    placeSample (proc, 3, sine, 44100.0);
    proc.setActiveSlots (4);
    proc.setParamValue ("mix3", 0.5f);
    proc.setParamValue ("pol3", 1.0f);
    proc.setParamValue ("off3", 10.0f);

    const auto own = proc.layers().renderSlotMono (3, 6615, LayerRenderer::ownOffset, LayerRenderer::ownPolarity);
    ASSERT_EQ (own.size(), 6615u);
    // 10 ms is 441 samples, and the sine's own first sample is 0, so the first sound comes at 442.
    EXPECT_EQ (enginetest::firstNonZero ([&] { juce::AudioBuffer<float> b (1, 6615); b.copyFrom (0, 0, own.data(), 6615); return b; }()), 442);
    EXPECT_NEAR (own[1000], -0.25f * (float) std::sin ((1000 - 441) * 0.01), 1e-6f); // mix squared, inverted, 441 late

    // Explicit arguments replace the slot's +10 ms and inverted polarity; a negative offset, as in
    // the next render, starts 441 samples into the source.
    const auto upright = proc.layers().renderSlotMono (3, 6615, 0.0f, 0);
    EXPECT_NEAR (upright[1000], 0.25f * (float) std::sin (1000 * 0.01), 1e-6f);
    const auto early = proc.layers().renderSlotMono (3, 6615, -10.0f, 1);
    EXPECT_NEAR (early[1000], -0.25f * (float) std::sin ((1000 + 441) * 0.01), 1e-6f);

    // The stereo renderer adds into what is there, at its own rate.
    juce::AudioBuffer<float> stereo (2, 4800);
    juce::FloatVectorOperations::fill (stereo.getWritePointer (0), 1.0f, 4800);
    stereo.clear (1, 0, 4800);
    // The stereo renderer takes no offset or polarity argument, so the slot's own are reset to
    // line up output sample 1000 with source sample 1000.
    proc.setParamValue ("off3", 0.0f);
    proc.setParamValue ("pol3", 0.0f);
    proc.layers().renderSlotStereoInto (stereo, 3, 44100.0);
    EXPECT_NEAR (stereo.getSample (0, 1000), 1.0f + 0.25f * (float) std::sin (1000 * 0.01), 1e-6f);
    EXPECT_NEAR (stereo.getSample (1, 1000), 0.25f * (float) std::sin (1000 * 0.01), 1e-6f);
}
