#include "BenchStacks.h"

#include <benchmark/benchmark.h>

// What a host pays to create an instance: the 291-parameter tree and the voices.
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
// second (a kick on every beat at 120 BPM) at its exact sample inside the block; with
// `bassline`, each beat another note (up to an octave either way) and velocity, and a
// note-off half way to the next. Reports how many seconds of audio one second of wall time
// renders ("x_realtime").
void playLikeAHost (benchmark::State& state, OrrinthProcessor& proc, bool bassline = false)
{
    const auto blockSize = (int) state.range (0);
    const auto beat = (juce::int64) (benchaudio::hostRate / 2);
    proc.prepareToPlay (benchaudio::hostRate, blockSize);

    juce::AudioBuffer<float> buffer (proc.getTotalNumOutputChannels(), blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (256);
    juce::int64 now = 0;
    const auto noteOn = juce::MidiMessage::noteOn (10, 36, (juce::uint8) 112);

    for (auto _ : state)
    {
        midi.clear();
        const auto offset = (now % beat == 0) ? 0 : beat - now % beat;
        const auto beatIndex = (int) ((now + offset) / beat);
        if (offset < blockSize)
            midi.addEvent (bassline ? juce::MidiMessage::noteOn (10, 36 + (beatIndex * 5) % 25 - 12, (juce::uint8) (40 + (beatIndex * 37) % 88))
                                    : noteOn,
                           (int) offset);
        const auto offAt = beat / 2 - now % beat + (now % beat < beat / 2 ? 0 : beat);
        if (bassline && offAt < blockSize)
            midi.addEvent (juce::MidiMessage::noteOff (10, 36 + ((int) ((now + offAt) / beat) * 5) % 25 - 12), (int) offAt);
        proc.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        now += blockSize;
    }
    state.counters["x_realtime"] = benchmark::Counter (blockSize / benchaudio::hostRate,
                                                      benchmark::Counter::kIsIterationInvariantRate);
}

// A stack as a host plays it, on the designed engine or, as a host's new instance starts, on the
// clean one (the band-limited read at every speed, the glides and the safety limiter).
void playStack (benchmark::State& state, void (*load) (OrrinthProcessor&), bool clean)
{
    OrrinthProcessor proc;
    if (clean)
        proc.startNewRecipe();
    load (proc);
    playLikeAHost (state, proc);
}
} // namespace

// The typical stack (see BenchStacks.h).
static void BM_PlayTypical (benchmark::State& state) { playStack (state, benchstacks::loadTypical, false); }
BENCHMARK (BM_PlayTypical)->Arg (64)->Arg (512)->UseRealTime();

// The heavy stack (see BenchStacks.h), plus a release tail at every note-on.
static void BM_PlayHeavy (benchmark::State& state) { playStack (state, [] (OrrinthProcessor& p) { benchstacks::loadHeavy (p); }, false); }
BENCHMARK (BM_PlayHeavy)->Arg (64)->Arg (512)->UseRealTime();

// The heavy stack with eight takes on every slot, drawn at random: each hit reads other audio.
// "take_bytes" is what one alternate holds in memory: its decoded sample, nothing more.
static void BM_PlayHeavyAlternates (benchmark::State& state)
{
    OrrinthProcessor proc;
    benchstacks::loadHeavyWithAlternates (proc);
    playLikeAHost (state, proc);
    state.counters["take_bytes"] = (double) proc.slots().alternates().take (0, 1).audio->bytes();
}
BENCHMARK (BM_PlayHeavyAlternates)->Arg (64)->Arg (512)->UseRealTime();
// The heavy stack with every slot on its own output (OWN), every slot bus enabled.
// With takes too (state.range(1) = 1): eight on every slot, drawn at random.
static void BM_PlayHeavyOwnOutputs (benchmark::State& state)
{
    OrrinthProcessor proc (OrrinthProcessor::SlotBuses::offered);
    if (state.range (1) != 0)
        benchstacks::loadHeavyWithAlternates (proc);
    else
        benchstacks::loadHeavy (proc);
    auto layout = proc.getBusesLayout();
    for (int bus = 1; bus < layout.outputBuses.size(); ++bus)
        layout.outputBuses.getReference (bus) = juce::AudioChannelSet::stereo();
    proc.setBusesLayout (layout);
    for (int slot = 0; slot < 10; ++slot)
        proc.setParamValue ("out" + juce::String (slot), 1.0f);
    playLikeAHost (state, proc);
}
BENCHMARK (BM_PlayHeavyOwnOutputs)->Args ({ 64, 0 })->Args ({ 512, 0 })->Args ({ 64, 1 })->Args ({ 512, 1 })->UseRealTime();
// Both on the clean engine.
static void BM_PlayTypicalClean (benchmark::State& state) { playStack (state, benchstacks::loadTypical, true); }
BENCHMARK (BM_PlayTypicalClean)->Arg (64)->Arg (512)->UseRealTime();
static void BM_PlayHeavyClean (benchmark::State& state) { playStack (state, [] (OrrinthProcessor& p) { benchstacks::loadHeavy (p); }, true); }
BENCHMARK (BM_PlayHeavyClean)->Arg (64)->Arg (512)->UseRealTime();

// The heavy stack played as a bassline: CHROMATIC notes, every layer humanized at the full
// amounts and answering velocity (a range with fades, half sensitivity, tone), the gate on.
static void BM_PlayHeavyPlayed (benchmark::State& state)
{
    OrrinthProcessor proc;
    benchstacks::loadHeavy (proc);
    for (const auto& [id, value] : { std::pair<const char*, float> { "notemode", 1.0f }, { "human", 1.0f }, { "hlevel", 3.0f },
                                     { "hstart", 2.0f }, { "htune", 20.0f }, { "gate", 1.0f }, { "gaterel", 30.0f } })
        proc.setParamValue (id, value);
    for (int slot = 0; slot < 10; ++slot)
        for (const auto& [key, value] : { std::pair<const char*, float> { "vsens", 50.0f }, { "vlo", 20.0f }, { "vhi", 120.0f },
                                          { "vfade", 10.0f }, { "vtone", 2.0f } })
            proc.setParamValue (key + juce::String (slot), value);
    playLikeAHost (state, proc, true);
}
BENCHMARK (BM_PlayHeavyPlayed)->Arg (512)->UseRealTime();
