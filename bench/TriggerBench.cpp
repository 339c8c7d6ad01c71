#include "BenchStacks.h"
#include "TriggerRecordings.h"

#include "trigger/RecordingTrigger.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr int blockSize = 512;

// Nanoseconds a stack takes to play one block, a kick on every beat.
template <typename Load>
double stackBlockNs (Load&& load, int blocks)
{
    OrrinthProcessor proc;
    load (proc);
    proc.prepareToPlay (benchaudio::hostRate, blockSize);
    juce::AudioBuffer<float> buffer (proc.getTotalNumOutputChannels(), blockSize);
    juce::MidiBuffer midi;
    const auto beatBlocks = (int) (benchaudio::hostRate / 2 / blockSize);
    const auto start = std::chrono::steady_clock::now();
    for (int b = 0; b < blocks; ++b)
    {
        midi.clear();
        if (b % beatBlocks == 0)
            midi.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 112), 0);
        proc.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    return std::chrono::duration<double, std::nano> (std::chrono::steady_clock::now() - start).count() / blocks;
}

triggerrecordings::Knob kickMic (unsigned seed)
{
    triggerrecordings::Knob k;
    k.seed = seed;
    return k;
}
} // namespace

// The detector on a stereo kick microphone with bleed, in blocks of 512 samples, against the
// typical and the heavy stack's own playback of a block ("share_of_stack" and
// "share_of_heavy_stack", the goal below 0.01). Both shares are reported: the typical stack
// plays a block for about 10 ns a sample, so against it the detector stays far above 1 %.
static void BM_TriggerDetect (benchmark::State& state)
{
    const auto recording = triggerrecordings::build (kickMic (11));
    juce::AudioBuffer<float> stereo (2, recording.audio.getNumSamples());
    for (int c = 0; c < 2; ++c)
        stereo.copyFrom (c, 0, recording.audio, 0, 0, stereo.getNumSamples());

    TriggerDetector detector;
    detector.prepare (44100.0);
    detector.setSettings ({});
    detector.setTemplate (recordingtrigger::detect (recording.audio, 44100.0, {}, true).learned);
    TriggerHit hits[64];
    int at = 0;
    const auto stackNs = stackBlockNs ([] (OrrinthProcessor& p) { benchstacks::loadTypical (p); }, 4000);
    const auto heavyNs = stackBlockNs ([] (OrrinthProcessor& p) { benchstacks::loadHeavy (p); }, 400);
    for (auto _ : state)
    {
        if (at + blockSize > stereo.getNumSamples())
            at = 0;
        const float* channels[] = { stereo.getReadPointer (0, at), stereo.getReadPointer (1, at) };
        benchmark::DoNotOptimize (detector.process (channels, 2, blockSize, hits, 64));
        at += blockSize;
    }
    state.counters["stack_block_ns"] = stackNs;
    state.counters["share_of_stack"] = benchmark::Counter (stackNs * 1.0e-9, benchmark::Counter::kIsIterationInvariantRate
                                                                             | benchmark::Counter::kInvert);
    state.counters["heavy_block_ns"] = heavyNs;
    state.counters["share_of_heavy_stack"] = benchmark::Counter (heavyNs * 1.0e-9, benchmark::Counter::kIsIterationInvariantRate
                                                                                   | benchmark::Counter::kInvert);
}
BENCHMARK (BM_TriggerDetect)->UseRealTime();

// The detector's accuracy on built recordings (see tests/support/TriggerRecordings.h), learning
// the kick in a first pass as the command line does: three kick microphones with snare and hat
// bleed at -10 dB and noise, and three full mixes (kick, snare and hats at equal peaks).
static void BM_TriggerAccuracy (benchmark::State& state)
{
    for (auto _ : state)
    {
        int found = 0, missed = 0, falseHits = 0, mixFound = 0, mixMissed = 0, mixFalse = 0;
        double median = 0.0, worst = 0.0, rank = 1.0;
        for (unsigned seed = 21; seed < 24; ++seed)
        {
            const auto r = triggerrecordings::build (kickMic (seed));
            const auto s = triggerrecordings::score (r, recordingtrigger::detect (r.audio, 44100.0, {}, true).hits, 44100.0);
            found += s.found;
            missed += s.missed;
            falseHits += s.falseHits;
            median = std::max (median, s.medianMs);
            worst = std::max (worst, s.worstMs);
            rank = std::min (rank, s.rankCorrelation);

            auto k = kickMic (seed + 10);
            k.bleedDb = 0.0f;
            const auto m = triggerrecordings::build (k);
            const auto t = triggerrecordings::score (m, recordingtrigger::detect (m.audio, 44100.0, {}, true).hits, 44100.0);
            mixFound += t.found;
            mixMissed += t.missed;
            mixFalse += t.falseHits;
        }
        const auto p = (double) found / std::max (1, found + falseHits), r = (double) found / std::max (1, found + missed);
        const auto mp = (double) mixFound / std::max (1, mixFound + mixFalse), mr = (double) mixFound / std::max (1, mixFound + mixMissed);
        state.counters["precision"] = p;
        state.counters["recall"] = r;
        state.counters["median_ms"] = median;
        state.counters["worst_ms"] = worst;
        state.counters["rank_corr"] = rank;
        state.counters["mix_F"] = mp + mr > 0.0 ? 2.0 * mp * mr / (mp + mr) : 0.0;
    }
}
BENCHMARK (BM_TriggerAccuracy)->Iterations (1)->Unit (benchmark::kMillisecond);
