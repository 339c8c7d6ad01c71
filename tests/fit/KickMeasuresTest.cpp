// The kick measures read back what made a kick: generated layers whose pitch, glide and level
// are known from their settings.
#include "fit/KickMeasures.h"
#include "generate/LayerGenerator.h"

#include <gtest/gtest.h>

namespace
{
KickMeasures measured (const char* settings)
{
    return kickmeasures::measure (generate::render (generate::parse (settings).settings.value()), generate::sampleRate);
}
} // namespace

TEST (KickMeasures, ReadPitchGlideAndDecayBackFromTheSettings)
{
    // An even fall by 40 dB over 600 ms: -20 dB half-way, an exponential shape, one pitch.
    const auto even = measured ("body:start=60,end=60,length=1500,noise=0,decay=600");
    EXPECT_TRUE (even.audible);
    EXPECT_NEAR (even.decay40Ms, 600.0, 20.0);
    EXPECT_NEAR (even.decay20Ms, 300.0, 15.0);
    EXPECT_NEAR (even.decayShape, 0.0, 0.15);
    EXPECT_NEAR (even.pitch10Hz, 60.0, 2.0);
    EXPECT_NEAR (even.pitch100Hz, 60.0, 1.0);
    EXPECT_LT (even.glideMs, 20.0);
    EXPECT_LT (even.clickDb, -40.0);
    EXPECT_LT (even.tailDb, -80.0); // the closing fade starts 120 ms before the end
    EXPECT_LT (even.densityDb, -60.0);

    // Held, then released; and a fast first stage over a slow second one.
    EXPECT_LT (measured ("body:start=60,end=60,length=1500,noise=0,hold=300,decay=300").decayShape, -1.0);
    EXPECT_GT (measured ("body:start=60,end=60,length=1500,noise=0,decay=600,fast=80").decayShape, 0.8);

    // A sweep from 200 to 50 Hz over 300 ms: the pitch where the sweep is at 10 and 100 ms, and
    // a glide that ends when it is within a semitone of 50 Hz.
    const auto settings = generate::parse ("body:start=200,end=50,sweep=300,length=1500,noise=0,decay=900").settings.value();
    const auto sweep = kickmeasures::measure (generate::render (settings), generate::sampleRate);
    EXPECT_NEAR (sweep.pitch10Hz, generate::sweepFrequencyAt (settings, 0.010), 0.06 * sweep.pitch10Hz);
    EXPECT_NEAR (sweep.pitch100Hz, generate::sweepFrequencyAt (settings, 0.100), 0.04 * sweep.pitch100Hz);
    EXPECT_NEAR (sweep.glideMs, 300.0 * std::log (200.0 / 53.0) / std::log (4.0), 15.0);
    EXPECT_NEAR (sweep.settledHz, 50.0, 1.5);

    // A click is mostly above 2 kHz and starts at once; noise is dense.
    const auto click = measured ("click:tone=6000,length=5");
    EXPECT_GT (click.clickDb, -6.0);
    EXPECT_LT (click.attackMs, 0.2);
    EXPECT_GT (measured ("noise:tone=8000,decay=300").densityDb, -15.0);

    juce::AudioBuffer<float> silence (2, 4800);
    silence.clear();
    EXPECT_FALSE (kickmeasures::measure (silence, 48000.0).audible);
    EXPECT_FALSE (kickmeasures::measure (juce::AudioBuffer<float>(), 48000.0).audible);
}
