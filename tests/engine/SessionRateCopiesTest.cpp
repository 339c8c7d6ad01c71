#include "engine/SessionRateCopies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// White noise at a rate, one or two channels: every tap of the kernel counts.
std::shared_ptr<const SlotAudio> noiseAt (double rate, int channels, int numSamples)
{
    auto audio = std::make_shared<SlotAudio>();
    audio->sampleRate = rate;
    audio->sample.setSize (channels, numSamples);
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> u (-1.0f, 1.0f);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
            audio->sample.setSample (c, i, u (rng));
    return audio;
}

// What a hit's clean read gives from `start` reads into its run on: its reader has read a run at
// the ratio before (the grid laid out), the position advances by the ratio from the layer's
// start, and the run is read as a block.
std::vector<float> readAsAHit (const SlotAudio& audio, double ratio, int start, int count, std::vector<float>& right)
{
    CleanReader reader;
    double before = 0.0;
    std::vector<float> l (4), r (4);
    reader.read (audio.sample, before, ratio, l.data(), r.data(), 4);
    double position = 0.0;
    for (int k = 0; k < start; ++k)
        position += ratio;
    std::vector<float> left ((size_t) count);
    right.assign ((size_t) count, 0.0f);
    reader.read (audio.sample, position, ratio, left.data(), right.data(), count);
    return left;
}
} // namespace

TEST (SessionRateCopies, CopyReadsBitForBitAsTheHeldRatioRead)
{
    struct Case
    {
        double sourceRate, sessionRate;
        int channels;
    };
    const Case cases[] {
        { 44100.0, 48000.0, 2 }, { 44100.0, 48000.0, 1 }, { 96000.0, 48000.0, 2 }, { 48000.0, 44100.0, 2 },
        { 96000.0, 44100.0, 1 }, { 44100.0, 96000.0, 2 },
    };
    constexpr int length = 9000, count = 300;
    for (const auto& c : cases)
    {
        const auto audio = noiseAt (c.sourceRate, c.channels, length);
        const auto copy = RateCopy::make (audio, c.sessionRate);
        ASSERT_NE (copy, nullptr);
        const auto ratio = c.sourceRate / c.sessionRate;
        EXPECT_EQ (copy->audio.getNumChannels(), c.channels);
        EXPECT_EQ (copy->bytes(), (size_t) c.channels * (size_t) std::ceil (length / ratio) * sizeof (float));
        const auto last = copy->audio.getNumSamples() - count;
        // The start, the first reads past it, the middle, and the end where the taps run out.
        for (const int start : { 0, 1, 3, 161, last / 2, last })
        {
            SCOPED_TRACE (testing::Message() << c.sourceRate << " -> " << c.sessionRate << " Hz, " << c.channels
                                             << " channels, from read " << start);
            std::vector<float> wantRight;
            const auto wantLeft = readAsAHit (*audio, ratio, start, count, wantRight);
            double position = 0.0;
            for (int k = 0; k < start; ++k)
                position += ratio;
            std::vector<float> left ((size_t) count), right ((size_t) count);
            ASSERT_TRUE (copy->read (audio->sample, position, ratio, count, left.data(), right.data()));
            EXPECT_EQ (std::memcmp (left.data(), wantLeft.data(), count * sizeof (float)), 0);
            EXPECT_EQ (std::memcmp (right.data(), (c.channels > 1 ? wantRight : wantLeft).data(), count * sizeof (float)), 0);
        }
    }
}

TEST (SessionRateCopies, ReadsOffTheCopysGridAreLeftToTheReader)
{
    const auto audio = noiseAt (44100.0, 2, 4000);
    const auto copy = RateCopy::make (audio, 48000.0);
    ASSERT_NE (copy, nullptr);
    const auto ratio = 44100.0 / 48000.0;
    const auto other = noiseAt (44100.0, 2, 4000);
    struct Case
    {
        const char* what;
        const juce::AudioBuffer<float>& sample;
        double index, speed;
        int count;
    };
    const Case cases[] {
        { "other audio", other->sample, 0.0, ratio, 8 },
        { "tuned", audio->sample, 0.0, ratio * 1.0001, 8 },
        { "between the grid's positions", audio->sample, 10.5 * ratio, ratio, 8 },
        { "a whole start off the grid", audio->sample, 10.0 * ratio + 1.0, ratio, 8 },
        { "past the end", audio->sample, 4300 * ratio, ratio, 300 },
        { "before the start", audio->sample, -3 * ratio, ratio, 8 },
        { "no position", audio->sample, std::nan (""), ratio, 8 },
    };
    for (const auto& c : cases)
    {
        std::vector<float> left ((size_t) c.count, 9.0f), right ((size_t) c.count, 9.0f);
        EXPECT_FALSE (copy->read (c.sample, c.index, c.speed, c.count, left.data(), right.data())) << c.what;
        EXPECT_EQ (left[0], 9.0f) << c.what;
    }
    // Equal rates read the sample itself: no copy.
    EXPECT_EQ (RateCopy::make (audio, 44100.0), nullptr);
    EXPECT_EQ (RateCopy::make (std::make_shared<SlotAudio>(), 48000.0), nullptr);
}
