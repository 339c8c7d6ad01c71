/*
 * Times fixPhase on stacks of decaying sines: the slots are filled once, outside the measured
 * loop, and each pass sets the slot offsets before making the call.
 */
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

// FIX PHASE runs on the message thread while the producer waits: 3 and 10 audible layers of
// one-second stereo kicks at 44.1 and 96 kHz.
static void BM_FixPhase (benchmark::State& state)
{
    const auto slots = (int) state.range (0);
    const auto rate = (double) state.range (1);
    OrrinthProcessor proc;
    proc.setActiveSlots (slots);
    for (int slot = 0; slot < slots; ++slot)
    {
        juce::AudioBuffer<float> kick (2, (int) rate);
        // Slot 0 sounds at 45 Hz and slot 9 at 108 Hz; the second channel leads by 0.1 radian, and
        // the level falls to about e^-4 at the end.
        for (int i = 0; i < kick.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                kick.setSample (c, i, 0.7f * (float) (std::sin (2 * juce::MathConstants<double>::pi * (45.0 + 7 * slot) * i / rate + c * 0.1)
                                                      * std::exp (-i / (0.25 * rate))));
        proc.slots().placeAudio (slot, std::move (kick), rate, "kick" + juce::String (slot));
    }

    for (auto _ : state)
    {
        // Offsets return to 0, 0.7, 1.4 and so on, so no pass starts from offsets the last one
        // left; this reset counts in the measured time.
        for (int slot = 0; slot < slots; ++slot)
            proc.setParamValue ("off" + juce::String (slot), 0.7f * (float) slot);
        proc.fixPhase();
    }
}
BENCHMARK (BM_FixPhase)->Args ({ 3, 44100 })->Args ({ 10, 44100 })->Args ({ 3, 96000 })->Args ({ 10, 96000 })
    ->Unit (benchmark::kMillisecond)->UseRealTime();
