#include "AliasMeasure.h"
#include "engine/CleanShaper.h"
#include "params/LiveParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 44100;
constexpr double pi = 3.141592653589793;

// Slot 0's stages as the engine prepares them at these DRIVE and CLIP settings, all else neutral.
SlotFX preparedAt (float drive, float clip)
{
    ParamStore store;
    store.set ("drive0", drive);
    store.set ("clip0", clip);
    LiveParams params;
    params.bind (store.source());
    SlotFX fx;
    fx.prepare (params, 0, rate, 1.0f);
    return fx;
}

using Path = std::function<void (std::vector<float>&)>;

Path designedPath (const SlotFX& fx)
{
    return [fx] (std::vector<float>& x)
    {
        FXState state;
        for (auto& v : x)
            v = fx.process (state, 0, v);
    };
}

Path cleanPath (const SlotFX& fx)
{
    return [fx] (std::vector<float>& x)
    {
        CleanShaperState state;
        for (size_t start = 0; start < x.size(); start += 512)
            CleanShaper::process (state, fx, x.data() + start, (int) std::min<size_t> (512, x.size() - start));
    };
}

// The worst alias for a steady -1 dBFS sine at hz, one second analysed after the filters have
// settled.
double worstAliasDb (const Path& path, int hz)
{
    const int settle = 8192, length = (int) rate;
    std::vector<float> x ((size_t) (settle + length));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (float) (std::pow (10.0, -1.0 / 20) * std::sin (2 * pi * hz * (double) i / rate));
    path (x);
    return aliasmeasure::worstAliasDb (x.data() + settle, hz, (int) rate);
}
} // namespace

// DRIVE and CLIP at full, each alone and chained as the engine chains them: the clean shaper's
// worst alias meets its goal, where the designed stages fold far above it.
TEST (CleanShaper, AliasesStayBelowTheGoal)
{
    struct Case { float drive, clip; int hz; double goalDb; };
    const Case cases[] {
        { 100, 0, 1000, -60 }, { 0, 100, 1000, -60 }, { 100, 100, 1000, -60 },
        { 100, 0, 5000, -60 }, { 0, 100, 5000, -60 }, { 100, 100, 5000, -60 },
        { 100, 0, 9000, -40 }, { 0, 100, 9000, -40 }, { 100, 100, 9000, -40 },
        { 50, 50, 5000, -60 }, { 30, 0, 9000, -40 },
    };
    for (const auto& c : cases)
    {
        const auto fx = preparedAt (c.drive, c.clip);
        const auto designed = worstAliasDb (designedPath (fx), c.hz);
        const auto clean = worstAliasDb (cleanPath (fx), c.hz);
        std::cout << "DRIVE " << c.drive << " CLIP " << c.clip << " " << c.hz << " Hz: designed "
                  << designed << " dBc, clean " << clean << " dBc\n";
        EXPECT_LE (clean, c.goalDb) << "DRIVE " << c.drive << " CLIP " << c.clip << " at " << c.hz << " Hz";
    }
}

// On slow signals the clean shaper plays the designed curve, late by exactly its latency: a held
// level settles on the designed output for it, and a 2 Hz sine follows the designed stages fed
// the same sine moved back by the latency (within 0.2 %: the chained curve's knees still carry
// some content above 20 kHz, which the clean shaper leaves out).
TEST (CleanShaper, FollowsTheDesignedCurveOnSlowSignals)
{
    struct Case { float drive, clip; };
    for (const auto& c : { Case { 100, 0 }, Case { 0, 100 }, Case { 100, 100 }, Case { 30, 60 }, Case { 1, 1 }, Case { 0, 0 } })
    {
        const auto fx = preparedAt (c.drive, c.clip);
        FXState designedState;
        double worstHeld = 0;
        CleanShaperState state;
        std::vector<float> block (400);
        for (float level = -1.5f; level <= 1.5f; level += 0.01f)
        {
            std::fill (block.begin(), block.end(), level);
            CleanShaper::process (state, fx, block.data(), (int) block.size());
            worstHeld = std::max (worstHeld, (double) std::abs (block.back() - fx.process (designedState, 0, level)));
        }
        EXPECT_LT (worstHeld, 1e-5) << "DRIVE " << c.drive << " CLIP " << c.clip;

        std::vector<float> x ((size_t) rate);
        auto sine = [] (double n) { return (float) (0.9 * std::sin (2 * pi * 2 * n / rate)); };
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = sine ((double) i);
        cleanPath (fx) (x);
        double worstSine = 0;
        for (size_t i = 1000; i < x.size(); ++i)
            worstSine = std::max (worstSine, (double) std::abs (x[i] - fx.process (designedState, 0, sine ((double) i - CleanShaper::latencySamples))));
        EXPECT_LT (worstSine, 2e-3) << "DRIVE " << c.drive << " CLIP " << c.clip;
        std::cout << "DRIVE " << c.drive << " CLIP " << c.clip << ": held levels within " << worstHeld
                  << ", 2 Hz sine within " << worstSine << "\n";
    }
}

// Silence stays exact silence (no denormals), and DC, a full-scale square, huge and non-finite
// inputs all come out finite and bounded (band-limited, a clipped full-scale pattern near the
// top of the band rings past full scale by about half, by where the samples fall).
TEST (CleanShaper, StaysFiniteOnHardInput)
{
    const auto fx = preparedAt (100, 100);
    std::vector<float> silence (4096, 0.0f);
    cleanPath (fx) (silence);
    for (const auto v : silence)
        ASSERT_EQ (v, 0.0f);

    std::vector<float> hard (8192);
    for (size_t i = 0; i < hard.size(); ++i)
        hard[i] = i < 2048 ? 1.0f : (i < 6000 ? ((i / 220) % 2 ? 1.0f : -1.0f) : (i % 3 ? 1e30f : std::nanf ("")));
    hard[5000] = INFINITY;
    hard[5001] = -INFINITY;
    cleanPath (fx) (hard);
    for (const auto v : hard)
    {
        ASSERT_TRUE (std::isfinite (v));
        ASSERT_NE (std::fpclassify (v), FP_SUBNORMAL);
        ASSERT_LE (std::abs (v), 1.6f);
    }
}

// Once its input has been silent for longer than its filters reach, the shaper has forgotten
// everything (and skips the work): the silence comes out exactly zero, and a hit after it comes
// out bit for bit as from a fresh shaper, whatever the block size.
TEST (CleanShaper, AfterSilenceAHitPlaysAsFromRest)
{
    std::vector<float> hit (300);
    for (size_t i = 0; i < hit.size(); ++i)
        hit[i] = (float) (0.9 * std::sin (0.31 * (double) i) * std::exp (-0.01 * (double) i));
    const auto tail = (size_t) (2 * CleanShaper::latencySamples) + 8; // the hit's response, with room

    struct Case { float drive, clip; int block; };
    for (const auto& c : { Case { 100, 100, 512 }, Case { 100, 0, 100 }, Case { 0, 100, 37 }, Case { 0, 0, 64 } })
    {
        const auto fx = preparedAt (c.drive, c.clip);
        const auto play = [&] (std::vector<float> x)
        {
            CleanShaperState state;
            for (size_t start = 0; start < x.size(); start += (size_t) c.block)
                CleanShaper::process (state, fx, x.data() + start, (int) std::min (x.size() - start, (size_t) c.block));
            return x;
        };
        auto alone = hit;
        alone.resize (hit.size() + tail);
        const auto fresh = play (alone);

        const size_t gap = 1000, second = hit.size() + gap;
        std::vector<float> twice (second + alone.size());
        std::copy (hit.begin(), hit.end(), twice.begin());
        std::copy (hit.begin(), hit.end(), twice.begin() + (long) second);
        const auto out = play (twice);

        SCOPED_TRACE ("DRIVE " + std::to_string ((int) c.drive) + " CLIP " + std::to_string ((int) c.clip));
        for (size_t i = hit.size() + tail; i < second; ++i)
            ASSERT_EQ (out[i], 0.0f) << i;
        for (size_t i = 0; i < fresh.size(); ++i)
            ASSERT_EQ (out[second + i], fresh[i]) << i;
    }
}
