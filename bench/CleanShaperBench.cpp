#include "engine/CleanShaper.h"
#include "params/LiveParams.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// DRIVE and CLIP at full on one channel's 512-sample block of a -1 dBFS 5 kHz sine at 44.1 kHz:
// the designed stages (SlotFX, drive and clip only) against the clean shaper. Each row's time
// is one block.

namespace
{
SlotFX fullDriveAndClip()
{
    ParamStore store;
    store.set ("drive0", 100.0f);
    store.set ("clip0", 100.0f);
    LiveParams params;
    params.bind (store.source());
    SlotFX fx;
    fx.prepare (params, 0, 44100.0, 1.0f);
    return fx;
}

std::vector<float> sineBlock()
{
    std::vector<float> x (512);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (float) (0.891 * std::sin (2 * 3.141592653589793 * 5000.0 * (double) i / 44100.0));
    return x;
}

void ShaperDesignedBlock (benchmark::State& state)
{
    const auto fx = fullDriveAndClip();
    const auto input = sineBlock();
    auto block = input;
    FXState memory;
    for (auto _ : state)
    {
        block = input;
        for (auto& v : block)
            v = fx.process (memory, 0, v);
        benchmark::DoNotOptimize (block.data());
    }
}
BENCHMARK (ShaperDesignedBlock);

void ShaperCleanBlock (benchmark::State& state)
{
    const auto fx = fullDriveAndClip();
    const auto input = sineBlock();
    auto block = input;
    CleanShaperState memory;
    for (auto _ : state)
    {
        block = input;
        CleanShaper::process (memory, fx, block.data(), (int) block.size());
        benchmark::DoNotOptimize (block.data());
    }
}
BENCHMARK (ShaperCleanBlock);
} // namespace
