#include "audition/KickPlayer.h"

#include <gtest/gtest.h>

namespace
{
std::shared_ptr<const juce::AudioBuffer<float>> ramp (int channels, int length)
{
    auto kick = std::make_shared<juce::AudioBuffer<float>> (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            kick->setSample (ch, i, (float) (i + 1) + 1000.0f * (float) ch);
    return kick;
}

// What the player adds over `blocks` blocks of `blockSize` into a silent stereo output.
std::vector<juce::AudioBuffer<float>> play (KickPlayer& player, int blocks, int blockSize)
{
    std::vector<juce::AudioBuffer<float>> out;
    for (int b = 0; b < blocks; ++b)
    {
        out.emplace_back (2, blockSize);
        out.back().clear();
        player.mixInto (out.back());
    }
    return out;
}
} // namespace

// The kick is added once, from its first sample to its last, across blocks of any size; a mono
// kick sounds in both channels, a stereo one in its own.
TEST (KickPlayer, PlaysOnceFromStartToEndAcrossBlocks)
{
    for (const int channels : { 1, 2 })
    {
        KickPlayer player;
        player.play (ramp (channels, 10));
        EXPECT_TRUE (player.isPlaying());
        const auto blocks = play (player, 4, 4);
        EXPECT_FALSE (player.isPlaying());
        for (int b = 0; b < 4; ++b)
            for (int i = 0; i < 4; ++i)
            {
                const auto n = b * 4 + i;
                EXPECT_EQ (blocks[(size_t) b].getSample (0, i), n < 10 ? (float) (n + 1) : 0.0f);
                EXPECT_EQ (blocks[(size_t) b].getSample (1, i), n < 10 ? (float) (n + 1) + (channels == 2 ? 1000.0f : 0.0f) : 0.0f);
            }
    }
}

// A new kick starts from its beginning in place of the one playing; stop silences the next block.
TEST (KickPlayer, ANewKickReplacesThePlayingOneAndStopSilences)
{
    KickPlayer player;
    player.play (ramp (1, 100));
    play (player, 1, 8);
    player.play (ramp (1, 100));
    EXPECT_EQ (play (player, 1, 8)[0].getSample (0, 0), 1.0f);
    player.stop();
    EXPECT_FALSE (player.isPlaying());
    EXPECT_EQ (play (player, 1, 8)[0].getMagnitude (0, 8), 0.0f);
    player.play (nullptr);
    EXPECT_FALSE (player.isPlaying());
}
