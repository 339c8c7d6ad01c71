#include "BenchMemory.h"
#include "BenchStacks.h"
#include "export/ExportFile.h"
#include "export/KickExporter.h"

#include <benchmark/benchmark.h>

// Exports of the heavy ten-layer kick: the kick itself and its stems, rendered and written as
// 24-bit WAV at the rate given. "kick_s" is how many seconds of kick one second of wall time
// exports, so rates compare per second of kick; "output_s" counts every file's seconds (the
// stems write eleven files of the kick's length).
namespace
{
struct ExportRig
{
    explicit ExportRig (int rate)
    {
        benchstacks::loadHeavy (proc);
        proc.prepareToPlay (44100.0, 512);
        options.rate = rate;
        folder = juce::File::createTempFile ("orrinth-export-bench");
    }
    ~ExportRig() { folder.deleteRecursively(); }

    double kickSeconds() const
    {
        return kickrender::lengthFor (proc.layers(), options.renderRate (44100.0)) / options.renderRate (44100.0);
    }

    OrrinthProcessor proc;
    ExportOptions options;
    juce::File folder;
};
} // namespace

static void BM_ExportKick (benchmark::State& state)
{
    ExportRig rig ((int) state.range (0));
    const KickExporter exporter (rig.proc.layers(), 10, 44100.0, rig.options);
    juce::Random random (1);
    for (auto _ : state)
    {
        const auto r = exporter.writeKick (rig.folder, KickExporter::Naming::now (1, "bench"), random);
        if (! r.ok())
            state.SkipWithError ("the export failed");
        r.target.deleteFile();
    }
    state.counters["kick_s"] = benchmark::Counter (rig.kickSeconds(), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["output_s"] = benchmark::Counter (rig.kickSeconds(), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (BM_ExportKick)->Arg (44100)->Arg (96000)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_ExportStems (benchmark::State& state)
{
    ExportRig rig ((int) state.range (0));
    const KickExporter exporter (rig.proc.layers(), 10, 44100.0, rig.options);
    for (auto _ : state)
        if (! exporter.writeStems (rig.folder.getChildFile ("stems"), true).ok())
            state.SkipWithError ("the export failed");
    state.counters["kick_s"] = benchmark::Counter (rig.kickSeconds(), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["output_s"] = benchmark::Counter (rig.kickSeconds() * 11, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (BM_ExportStems)->Arg (44100)->Arg (96000)->Unit (benchmark::kMillisecond)->UseRealTime();

// A 16-step multisample of the typical 1 s kick (three layers) at 44.1 kHz.
static void BM_ExportInstrument16 (benchmark::State& state)
{
    OrrinthProcessor proc;
    benchstacks::loadTypical (proc);
    ExportOptions options;
    options.velocitySteps = 16;
    const auto folder = juce::File::createTempFile ("orrinth-export-bench");
    const KickExporter exporter (proc.layers(), 3, 44100.0, options);
    for (auto _ : state)
        if (! exporter.writeInstrument (folder, true).ok())
            state.SkipWithError ("the export failed");
    folder.deleteRecursively();
}
BENCHMARK (BM_ExportInstrument16)->Unit (benchmark::kMillisecond)->UseRealTime();

// The heavy ten-layer kick as a CHROMATIC multisample: /0 the default export (an octave either
// way of the root, 8 steps, at the host's 44.1 kHz: 200 files), /1 the widest (every note
// 0..127, 16 steps, 96 kHz: 2,048 files). "files" counts them; "peak_MB" is how far the resident
// memory rose above what the loaded stack holds.
static void BM_ExportInstrumentHeavy (benchmark::State& state)
{
    const auto widest = state.range (0) == 1;
    ExportRig rig (widest ? 96000 : 0);
    rig.proc.setParamValue ("notemode", 1.0f);
    if (widest)
    {
        rig.options.velocitySteps = 16;
        rig.options.lowNote = 0;
        rig.options.highNote = 127;
    }
    const KickExporter exporter (rig.proc.layers(), 10, 44100.0, rig.options);
    const auto folder = rig.folder.getChildFile ("instrument");
    for (auto _ : state)
    {
        const auto start = benchmemory::startPeak();
        const auto r = exporter.writeInstrument (folder, true);
        if (! r.ok())
            state.SkipWithError ("the export failed");
        state.counters["peak_MB"] = benchmemory::peakSince (start);
        state.counters["files"] = (double) r.written.size();
    }
}
BENCHMARK (BM_ExportInstrumentHeavy)->Arg (0)->Arg (1)->Unit (benchmark::kSecond)->UseRealTime()->Iterations (1);

// Writing alone: one second of stereo 24-bit WAV at the rate, as every exported file pays.
static void BM_ExportWriteOnly (benchmark::State& state)
{
    const auto rate = (int) state.range (0);
    const auto audio = benchaudio::kickLayer (rate, 1.0, 50.0, 0.1f, 1);
    const auto folder = juce::File::createTempFile ("orrinth-export-bench");
    ExportOptions options;
    for (auto _ : state)
    {
        const auto file = folder.getChildFile ("one.wav");
        if (! exportfile::write (file, audio, rate, options))
            state.SkipWithError ("the write failed");
        file.deleteFile();
    }
    folder.deleteRecursively();
}
BENCHMARK (BM_ExportWriteOnly)->Arg (44100)->Arg (96000)->Unit (benchmark::kMillisecond)->UseRealTime();
