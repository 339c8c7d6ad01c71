#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

// What a host pays to create an instance: the 202-parameter tree and the voices.
static void BM_CreateProcessor (benchmark::State& state)
{
    for (auto _ : state)
    {
        OrrinthProcessor proc;
        benchmark::DoNotOptimize (&proc);
    }
}
BENCHMARK (BM_CreateProcessor)->Unit (benchmark::kMillisecond);
