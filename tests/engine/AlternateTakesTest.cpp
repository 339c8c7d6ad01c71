#include "EngineFixtures.h"
#include "engine/AlternateOrder.h"

#include <gtest/gtest.h>

#include <set>

using namespace enginetest;

namespace
{
constexpr int hitSpacing = 6000;

// A Core layer whose own sample and alternates are constants of different values, so the level
// a hit plays at names the take it read.
struct TakeStack
{
    explicit TakeStack (bool random)
    {
        placeSample (proc, 1, constant (1, 44100, 0.5f), 44100.0);
        auto& takes = proc.slots().alternates();
        takes.addAudio (1, constant (2, 44100, 0.25f), 44100.0, "second", "/nowhere/second.wav");
        takes.addAudio (1, constant (1, 48000, 0.125f), 48000.0, "third", "/nowhere/third.wav");
        takes.addAudio (1, constant (1, 44100, 0.0625f), 44100.0, "fourth", "/nowhere/fourth.wav");
        proc.setParamValue ("master", 1.0f);
        proc.setParamValue ("mix1", 1.0f);
        proc.setParamValue ("rr1", random ? 1.0f : 0.0f);
    }

    // The take each of `count` hits played, by its level 2000 samples in (the tail of the hit
    // before has faded by then) against the loudest hit's, the own sample's.
    std::vector<int> playedTakes (int count)
    {
        std::vector<Hit> hits;
        for (int h = 0; h < count; ++h)
            hits.push_back ({ h * hitSpacing, 127 });
        const auto out = play (proc, hits, count * hitSpacing, 512);
        auto reference = 0.0f;
        for (int h = 0; h < count; ++h)
            reference = std::max (reference, out.getSample (0, h * hitSpacing + 2000));
        std::vector<int> played;
        for (int h = 0; h < count; ++h)
        {
            const auto ratio = out.getSample (0, h * hitSpacing + 2000) / reference;
            played.push_back (ratio > 0.75f ? 0 : ratio > 0.375f ? 1 : ratio > 0.1875f ? 2 : 3);
        }
        return played;
    }

    OrrinthProcessor proc;
};
} // namespace

TEST (AlternateTakes, InOrderEveryHitPlaysTheNextTake)
{
    TakeStack stack (false);
    EXPECT_EQ (stack.playedTakes (9), (std::vector<int> { 0, 1, 2, 3, 0, 1, 2, 3, 0 }));
}

TEST (AlternateTakes, RandomNeverRepeatsTheLastTakeAndRepeatsItsDraws)
{
    TakeStack stack (true);
    const auto played = stack.playedTakes (40);
    for (size_t h = 1; h < played.size(); ++h)
        EXPECT_NE (played[h], played[h - 1]) << "hit " << h;
    EXPECT_EQ (std::set<int> (played.begin(), played.end()).size(), 4u);
    EXPECT_NE (played, (std::vector<int> { 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3,
                                          0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3 }));

    // A fresh start (another render, the same instrument) plays the same takes.
    TakeStack again (true);
    EXPECT_EQ (again.playedTakes (40), played);
    EXPECT_EQ (stack.playedTakes (40), played);
}

TEST (AlternateTakes, TheOrderDrawsAmongTheTakesItIsGiven)
{
    struct Case
    {
        int count;
        bool random;
    };
    for (const auto c : { Case { 1, false }, Case { 1, true }, Case { 2, true }, Case { 3, true }, Case { 8, true }, Case { 8, false } })
    {
        AlternateOrder order;
        int last = -1;
        std::set<int> seen;
        for (int hit = 0; hit < 200; ++hit)
        {
            const auto index = order.next (4, c.count, c.random);
            ASSERT_GE (index, 0);
            ASSERT_LT (index, c.count);
            if (c.count > 1)
            {
                ASSERT_NE (index, last) << c.count << " takes, hit " << hit;
            }
            if (! c.random)
            {
                ASSERT_EQ (index, hit % c.count);
            }
            last = index;
            seen.insert (index);
        }
        EXPECT_EQ ((int) seen.size(), c.count);
    }

    // A pinned take plays on every hit until let go; then the turns go on from it.
    AlternateOrder order;
    order.pin (2, 3);
    for (int hit = 0; hit < 5; ++hit)
        EXPECT_EQ (order.next (2, 5, true), 3);
    order.pin (2, -1);
    EXPECT_EQ (order.next (2, 5, false), 4);
}

TEST (AlternateTakes, ATakePlaysAtItsOwnRateAndWithTheToolsCorrection)
{
    // The own sample: 4410 samples at 44.1 kHz; the take: the same 100 ms at 88.2 kHz, in
    // stereo, shifted 2 ms later and flipped by the tools.
    OrrinthProcessor proc;
    placeSample (proc, 1, constant (1, 4410, 0.5f), 44100.0);
    auto& takes = proc.slots().alternates();
    ASSERT_TRUE (takes.addAudio (1, constant (2, 8820, 0.5f), 88200.0, "fast", "/nowhere/fast.wav"));
    takes.setCorrection (1, 1, 2.0f, true);
    proc.setParamValue ("mix1", 1.0f);

    const auto out = play (proc, { { 0, 127 }, { 10000, 127 } }, 20000, 256);
    auto run = [&] (int from, int to)
    {
        int first = -1, last = -1;
        for (int i = from; i < to; ++i)
            if (out.getSample (0, i) != 0.0f)
            {
                first = first < 0 ? i : first;
                last = i;
            }
        return std::pair { first, last };
    };
    const auto own = run (0, 10000);
    const auto take = run (10000, 20000);
    EXPECT_EQ (own.first, 0);
    EXPECT_EQ (take.first, 10000 + 88);
    // The stack's length ruling is the own sample's: the later take ends where it would.
    EXPECT_NEAR (take.second - 10000, own.second, 2);
    EXPECT_GT (out.getSample (0, 1000), 0.0f);
    EXPECT_FLOAT_EQ (out.getSample (0, 11000), -out.getSample (0, 1000));
    EXPECT_FLOAT_EQ (out.getSample (1, 11000), -out.getSample (1, 1000));
}

TEST (AlternateTakes, AMissingTakeIsPassedOverUntilRelinked)
{
    TakeStack stack (false);
    auto& takes = stack.proc.slots().alternates();
    takes.remove (1, 2);
    ASSERT_TRUE (takes.addMissing (1, "/gone/lost take.wav"));
    EXPECT_EQ (takes.extraCount (1), 3);
    EXPECT_EQ (takes.playableCount (1), 3);
    EXPECT_EQ (takes.countMissing(), 1);
    EXPECT_TRUE (takes.take (1, 3).missing);
    EXPECT_EQ (stack.playedTakes (6), (std::vector<int> { 0, 1, 3, 0, 1, 3 }));
}
