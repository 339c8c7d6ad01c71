#include "BenchAudio.h"
#include "engine/TruePeakLimiter.h"

#include <benchmark/benchmark.h>

// The master's true-peak limiter on one 512-sample stereo block at 48 kHz: state.range(0) picks
// a quiet kick (a pure delay, the gain at one) or the same kick 9 dB over the ceiling (limiting
// on every hit). Each block is the next of one second of material.
static void BM_TruePeakLimiter (benchmark::State& state)
{
    constexpr int blockSize = 512;
    auto material = benchaudio::kickLayer (benchaudio::hostRate, 1.0, 55.0, 0.5f, 7);
    material.applyGain (state.range (0) == 0 ? 0.5f : 4.0f);
    TruePeakLimiter limiter;
    limiter.prepare (benchaudio::hostRate, 2);
    // Limited in place, a block further each time; the material is laid back once used up.
    auto work = material;
    int start = 0;
    for (auto _ : state)
    {
        if (start + blockSize > work.getNumSamples())
        {
            state.PauseTiming();
            work.makeCopyOf (material, true);
            start = 0;
            state.ResumeTiming();
        }
        float* channels[] = { work.getWritePointer (0, start), work.getWritePointer (1, start) };
        limiter.process (channels, 2, blockSize);
        benchmark::DoNotOptimize (channels[0]);
        start += blockSize;
    }
    state.counters["x_realtime"] = benchmark::Counter (blockSize / benchaudio::hostRate,
                                                       benchmark::Counter::kIsIterationInvariantRate);
    state.counters["reduction_dB"] = limiter.takeReductionDb();
}
BENCHMARK (BM_TruePeakLimiter)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
