#include "engine/CleanShaper.h"
#include "params/LiveParams.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// One channel's 512-sample block of a -1 dBFS 5 kHz sine at 44.1 kHz through the designed
// stages (SlotFX, drive and clip only) and through the clean shaper, at DRIVE/CLIP given as the
// row's two arguments (100/0, 0/100, 100/100; the clean shaper also at 0/0). Each row's time is
// one block.

namespace
{
SlotFX driveAndClip (const benchmark::State& state)
{
    ParamStore store;
    store.set ("drive0", (float) state.range (0));
    store.set ("clip0", (float) state.range (1));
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

// Times shape on a fresh copy of the sine block at every iteration.
template <typename Shape>
void timeBlocks (benchmark::State& state, Shape&& shape)
{
    const auto input = sineBlock();
    auto block = input;
    for (auto _ : state)
    {
        block = input;
        shape (block.data(), (int) block.size());
        benchmark::DoNotOptimize (block.data());
    }
}

void BM_ShaperDesigned (benchmark::State& state)
{
    const auto fx = driveAndClip (state);
    FXState memory;
    timeBlocks (state, [&] (float* x, int n)
    {
        for (int i = 0; i < n; ++i)
            x[i] = fx.process (memory, 0, x[i]);
    });
}
BENCHMARK (BM_ShaperDesigned)->Args ({ 100, 0 })->Args ({ 0, 100 })->Args ({ 100, 100 });

void BM_ShaperClean (benchmark::State& state)
{
    const auto fx = driveAndClip (state);
    CleanShaperState memory;
    timeBlocks (state, [&] (float* x, int n) { CleanShaper::process (memory, fx, x, n); });
}
BENCHMARK (BM_ShaperClean)->Args ({ 100, 0 })->Args ({ 0, 100 })->Args ({ 100, 100 })->Args ({ 0, 0 });
} // namespace
