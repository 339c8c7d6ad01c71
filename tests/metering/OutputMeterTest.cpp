#include "metering/MeterBallistics.h"
#include "metering/OutputMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

// The output meter's two halves: what the audio thread hands over (the recent peak, taken once
// per frame, and the record the clip mark reads), and how the bar and its hold line move.

namespace
{
juce::AudioBuffer<float> block (float left, float right)
{
    juce::AudioBuffer<float> b (2, 64);
    b.clear();
    b.setSample (0, 10, left);
    b.setSample (1, 40, right);
    return b;
}
} // namespace

TEST (OutputMeter, HandsOverTheLoudestSampleOfEitherChannelAndKeepsTheRecordUntilCleared)
{
    OutputMeter meter;
    meter.measure (block (0.5f, -1.4f));
    meter.measure (block (0.9f, 0.0f));
    EXPECT_FLOAT_EQ (meter.takePeak(), 1.4f) << "negative swings count as much as positive";
    EXPECT_EQ (meter.takePeak(), 0.0f) << "a frame with no new block shows silence";
    EXPECT_FLOAT_EQ (meter.highestPeak(), 1.4f);
    EXPECT_TRUE (meter.hasClipped());

    meter.clearClip();
    meter.measure (block (1.0f, 0.25f));
    EXPECT_FALSE (meter.hasClipped()) << "exactly full scale is not over it";

    // Broken samples never poison the record.
    meter.measure (block (std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()));
    EXPECT_FLOAT_EQ (meter.highestPeak(), 1.0f);
}

TEST (OutputMeter, NoPeakIsLostBetweenTheAudioThreadAndTheReader)
{
    // The audio thread raises a peak step by step while the reader takes it: the largest value
    // written must reach the reader, in some frame, and the record.
    OutputMeter meter;
    constexpr int steps = 20000;
    std::thread audio ([&meter]
                       {
                           juce::AudioBuffer<float> b (1, 1);
                           for (int i = 1; i <= steps; ++i)
                           {
                               b.setSample (0, 0, (float) i / steps);
                               meter.measure (b);
                           }
                       });
    float seen = 0.0f;
    while (seen < 1.0f)
        seen = std::max (seen, meter.takePeak());
    audio.join();
    EXPECT_EQ (seen, 1.0f);
    EXPECT_EQ (meter.highestPeak(), 1.0f);
}

TEST (MeterBallistics, JumpsToAPeakHoldsItThenFallsAtItsRate)
{
    MeterBallistics m;
    m.update (1.0f, 10.0); // a hit at 0 dBFS
    EXPECT_FLOAT_EQ (m.barDb, 0.0f);
    EXPECT_FLOAT_EQ (m.holdDb, 0.0f);

    const struct { double at; float bar, hold; } frames[] {
        { 10.5, -12.0f, 0.0f },  // the bar falls 24 dB a second; the hold line waits
        { 11.5, -36.0f, 0.0f },  // still within its 1.5 s
        { 12.0, -48.0f, -12.0f }, // half a second past the hold, it falls too
        { 20.0, -60.0f, -60.0f }, // both rest on the floor
    };
    for (const auto& f : frames)
    {
        m.update (0.0f, f.at);
        EXPECT_NEAR (m.barDb, f.bar, 1.0e-3) << "at " << f.at;
        EXPECT_NEAR (m.holdDb, f.hold, 1.0e-3) << "at " << f.at;
    }
    EXPECT_FALSE (m.isMoving());

    // A louder hit moves the hold line up at once; a clock that steps back moves nothing.
    m.update (2.0f, 21.0);
    EXPECT_NEAR (m.holdDb, 20.0f * std::log10 (2.0f), 1.0e-4);
    m.update (0.0f, 5.0);
    EXPECT_NEAR (m.barDb, m.holdDb, 1.0e-4);
}
