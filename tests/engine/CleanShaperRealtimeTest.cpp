#include "AudioThreadAudit.h"
#include "engine/CleanShaper.h"
#include "params/LiveParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

// The clean shaper on a real-time thread of its own, its settings moved at every block as a
// host's automation would: nothing allocates or locks, and every sample stays finite and bounded
// (a band-limited clip of a 5 kHz sine rings past its level by about half, by where the samples fall).
TEST (CleanShaperRealtime, SettingsMoveEveryBlockWithoutAllocating)
{
    std::vector<SlotFX> settings;
    for (const auto& [drive, clip] : { std::pair { 100.0f, 100.0f }, { 0.0f, 0.0f }, { 30.0f, 60.0f }, { 100.0f, 0.0f }, { 0.0f, 100.0f } })
    {
        ParamStore store;
        store.set ("drive0", drive);
        store.set ("clip0", clip);
        LiveParams params;
        params.bind (store.source());
        settings.emplace_back().prepare (params, 0, 44100.0, 1.0f);
    }
    std::vector<float> block (512);
    CleanShaperState state;
    audit::Counts counts;
    bool bounded = true;
    std::thread audio ([&]
    {
        audit::Scope scope;
        for (int b = 0; b < 200; ++b)
        {
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = 0.9f * std::sin (0.7f * (float) (b * 512 + (int) i));
            CleanShaper::process (state, settings[(size_t) b % settings.size()], block.data(), (int) block.size());
            for (const auto v : block)
                bounded = bounded && std::isfinite (v) && std::abs (v) < 1.6f;
        }
        counts = scope.counts();
    });
    audio.join();
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.lockCalls, 0);
    EXPECT_TRUE (bounded);
}
