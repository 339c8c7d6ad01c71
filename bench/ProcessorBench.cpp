#include "BenchAudio.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

// What a host pays to create an instance: the 261-parameter tree and the voices.
static void BM_CreateProcessor (benchmark::State& state)
{
    for (auto _ : state)
    {
        OrrinthProcessor proc;
        benchmark::DoNotOptimize (&proc);
    }
}
BENCHMARK (BM_CreateProcessor)->Unit (benchmark::kMillisecond);

namespace
{
// Plays the processor as a host does: blocks of the given size at 48 kHz, a note-on every half
// second (a kick on every beat at 120 BPM) at its exact sample inside the block. Reports how many
// seconds of audio one second of wall time renders ("x_realtime").
void playLikeAHost (benchmark::State& state, OrrinthProcessor& proc)
{
    const auto blockSize = (int) state.range (0);
    const auto beat = (juce::int64) (benchaudio::hostRate / 2);
    proc.prepareToPlay (benchaudio::hostRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (256);
    juce::int64 now = 0;
    const auto noteOn = juce::MidiMessage::noteOn (10, 36, (juce::uint8) 112);

    for (auto _ : state)
    {
        midi.clear();
        const auto offset = (now % beat == 0) ? 0 : beat - now % beat;
        if (offset < blockSize)
            midi.addEvent (noteOn, (int) offset);
        proc.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        now += blockSize;
    }
    state.counters["x_realtime"] = benchmark::Counter (blockSize / benchaudio::hostRate,
                                                      benchmark::Counter::kIsIterationInvariantRate);
}

void load (OrrinthProcessor& proc, int slot, juce::AudioBuffer<float> sample, double rate)
{
    proc.slots().placeAudio (slot, std::move (sample), rate, "layer " + juce::String (slot + 1));
}
} // namespace

// Typical: the three default slots with 1 s layers of 44.1 kHz stereo, no transposition
// (linear read), default settings: no effect stage on.
static void BM_PlayTypical (benchmark::State& state)
{
    OrrinthProcessor proc;
    load (proc, 0, benchaudio::kickLayer (44100.0, 1.0, 50.0, 0.1f, 1), 44100.0);
    load (proc, 1, benchaudio::kickLayer (44100.0, 1.0, 180.0, 0.3f, 2), 44100.0);
    load (proc, 2, benchaudio::kickLayer (44100.0, 1.0, 900.0, 0.8f, 3), 44100.0);
    playLikeAHost (state, proc);
}
BENCHMARK (BM_PlayTypical)->Arg (64)->Arg (512)->UseRealTime();

// Heavy: all ten slots with 2 s layers of 96 kHz stereo, each tuned up an octave with a
// 12-semitone pitch drop (so the band-limited read runs at 4 to 8 source samples per output
// sample) and every effect stage on. At that speed a layer lasts about a second, so all ten
// sound all the time, plus a release tail at every note-on.
static void BM_PlayHeavy (benchmark::State& state)
{
    OrrinthProcessor proc;
    proc.setActiveSlots (10);
    for (int slot = 0; slot < 10; ++slot)
    {
        load (proc, slot, benchaudio::kickLayer (96000.0, 2.0, 40.0 + 60.0 * slot, 0.1f * (float) slot, 10u + (unsigned) slot), 96000.0);
        const auto id = [slot] (const char* key) { return juce::String (key) + juce::String (slot); };
        proc.setParamValue (id ("tune"), 12.0f);
        proc.setParamValue (id ("pdrp"), 12.0f);
        proc.setParamValue (id ("hp"), 80.0f);
        proc.setParamValue (id ("lp"), 8000.0f);
        proc.setParamValue (id ("eqlo"), 3.0f);
        proc.setParamValue (id ("eqmid"), -3.0f);
        proc.setParamValue (id ("eqhi"), 3.0f);
        proc.setParamValue (id ("drive"), 40.0f);
        proc.setParamValue (id ("clip"), 30.0f);
    }
    playLikeAHost (state, proc);
}
BENCHMARK (BM_PlayHeavy)->Arg (64)->Arg (512)->UseRealTime();
