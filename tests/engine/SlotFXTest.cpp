#include "EngineFixtures.h"
#include "engine/SlotFX.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
SlotFX prepared (OrrinthProcessor& proc, double rate, float gain = 1.0f)
{
    SlotFX fx;
    fx.prepare (proc.params(), 0, rate, gain);
    return fx;
}

// Steady-state gain in dB of the chain for a sine at hz, measured on channel 0.
double measuredGainDb (const SlotFX& fx, double hz, double rate)
{
    FXState state;
    const auto settle = (int) rate; // one second lets even a 10 Hz sine settle
    const auto measure = (int) (rate * 0.5);
    double inPower = 0, outPower = 0;
    for (int i = 0; i < settle + measure; ++i)
    {
        const auto x = (float) (0.25 * std::sin (2 * juce::MathConstants<double>::pi * hz * i / rate));
        const auto y = fx.process (state, 0, x);
        if (i >= settle)
        {
            inPower += (double) x * x;
            outPower += (double) y * y;
        }
    }
    return 10 * std::log10 (outPower / inPower);
}
} // namespace

TEST (SlotFX, EachStageSwitchesOnOnlyPastItsThreshold)
{
    OrrinthProcessor proc;
    EXPECT_FALSE (prepared (proc, 44100).hpOn);
    FXState state;
    for (const auto x : { 0.3f, -1.0f, 0.0f, 0.77f })
        EXPECT_EQ (prepared (proc, 44100).process (state, 1, x), x); // defaults: the chain is transparent

    struct Case { const char* id; float value; bool SlotFX::*flag; bool on; };
    const Case cases[] {
        { "hp0", 21.0f, &SlotFX::hpOn, false },     { "hp0", 22.0f, &SlotFX::hpOn, true },
        { "lp0", 19000.0f, &SlotFX::lpOn, false },  { "lp0", 18999.0f, &SlotFX::lpOn, true },
        { "eqlo0", 0.0f, &SlotFX::lowOn, false },   { "eqlo0", -0.2f, &SlotFX::lowOn, true },
        { "eqmid0", 0.0f, &SlotFX::midOn, false },  { "eqmid0", 0.2f, &SlotFX::midOn, true },
        { "eqhi0", 0.0f, &SlotFX::highOn, false },  { "eqhi0", 0.2f, &SlotFX::highOn, true },
        { "drive0", 0.5f, &SlotFX::driveOn, false }, { "drive0", 1.0f, &SlotFX::driveOn, true },
        { "clip0", 0.5f, &SlotFX::clipOn, false },  { "clip0", 1.0f, &SlotFX::clipOn, true },
    };
    for (const auto& c : cases)
    {
        OrrinthProcessor p;
        p.setParamValue (c.id, c.value);
        EXPECT_EQ (prepared (p, 44100).*(c.flag), c.on) << c.id << " = " << c.value;
    }
}

TEST (SlotFX, FiltersMeasureAsDesigned)
{
    struct Case { const char* id; float setting; double rate; double hz; double expectedDb; double tolerance; };
    const Case cases[] {
        // Butterworth high- and low-pass: -3 dB at the cutoff, 12 dB per octave beyond it (a little
        // more for the low-pass near Nyquist, where the bilinear design steepens).
        { "hp0", 100.0f, 44100, 100, -3.01, 0.05 },   { "hp0", 100.0f, 44100, 1000, 0.0, 0.05 },
        { "hp0", 100.0f, 44100, 12.5, -36.1, 0.5 },
        { "lp0", 1000.0f, 44100, 1000, -3.01, 0.05 }, { "lp0", 1000.0f, 44100, 100, 0.0, 0.05 },
        { "lp0", 1000.0f, 44100, 8000, -38.1, 0.3 },
        // Shelves reach their gain far from the corner and half of it at the corner; the peak sits at 800 Hz.
        { "eqlo0", 6.0f, 44100, 20, 6.0, 0.1 },     { "eqlo0", 6.0f, 44100, 120, 3.0, 0.1 },
        { "eqlo0", 6.0f, 44100, 8000, 0.0, 0.05 },
        { "eqmid0", -6.0f, 44100, 800, -6.0, 0.05 }, { "eqmid0", -6.0f, 44100, 80, 0.0, 0.2 },
        { "eqhi0", 6.0f, 44100, 4000, 3.0, 0.1 },   { "eqhi0", 6.0f, 44100, 60, 0.0, 0.05 },
        { "eqhi0", 6.0f, 44100, 20000, 6.0, 0.1 },
        // At 32 kHz an 18 kHz low-pass is held at 0.45 of the rate, 14.4 kHz.
        { "lp0", 18000.0f, 32000, 14400, -3.01, 0.1 },
        { "eqmid0", 6.0f, 32000, 800, 6.0, 0.05 },
    };
    for (const auto& c : cases)
    {
        OrrinthProcessor proc;
        proc.setParamValue (c.id, c.setting);
        EXPECT_NEAR (measuredGainDb (prepared (proc, c.rate), c.hz, c.rate), c.expectedDb, c.tolerance)
            << c.id << " = " << c.setting << " at " << c.hz << " Hz, rate " << c.rate;
    }

    OrrinthProcessor proc;
    proc.setParamValue ("lp0", 20000.0f);
    EXPECT_FALSE (prepared (proc, 32000).lpOn);
}

TEST (SlotFX, DriveAndClipKeepFullScale)
{
    OrrinthProcessor proc;
    proc.setParamValue ("clip0", 100.0f);
    auto fx = prepared (proc, 44100);
    FXState state;
    EXPECT_FLOAT_EQ (fx.clipLevel, 0.1f);
    EXPECT_NEAR (fx.process (state, 0, 0.9f), 1.0f, 1e-6f);
    EXPECT_NEAR (fx.process (state, 0, -0.05f), -0.5f, 1e-6f);

    proc.setParamValue ("clip0", 0.0f);
    proc.setParamValue ("drive0", 100.0f);
    fx = prepared (proc, 44100);
    EXPECT_FLOAT_EQ (fx.driveIn, 16.0f);
    EXPECT_NEAR (fx.process (state, 0, 0.5f), std::tanh (8.0f) / std::tanh (16.0f), 1e-6f);
    EXPECT_NEAR (fx.process (state, 0, 0.5f), 1.0f, 1e-6f);

    // The drive compensates the slot's gain: a full-scale sample scaled by the gain leaves at full scale.
    fx = prepared (proc, 44100, 0.25f);
    EXPECT_NEAR (fx.process (state, 0, 0.25f), 1.0f, 1e-6f);
}

TEST (SlotFX, ChannelsKeepSeparateMemories)
{
    OrrinthProcessor proc;
    proc.setParamValue ("hp0", 200.0f);
    const auto fx = prepared (proc, 44100);
    FXState state;
    for (int i = 0; i < 10; ++i)
        fx.process (state, 0, 1.0f);
    for (int s = 0; s < FXState::numStages; ++s)
    {
        EXPECT_EQ (state.mem[s][1].x1, 0.0f);
        EXPECT_EQ (state.mem[s][1].y1, 0.0f);
    }
    EXPECT_NE (state.mem[0][0].y1, 0.0f);
    EXPECT_EQ (state.mem[1][0].y1, 0.0f); // stages that are off keep their memories untouched
}
