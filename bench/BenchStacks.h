#pragma once

#include "BenchAudio.h"
#include "plugin/PluginProcessor.h"

// The stacks the benchmarks play and export.
namespace benchstacks
{
inline void load (OrrinthProcessor& proc, int slot, juce::AudioBuffer<float> sample, double rate)
{
    proc.slots().placeAudio (slot, std::move (sample), rate, "layer " + juce::String (slot + 1));
}

// Typical: the three default slots with 1 s layers of 44.1 kHz stereo, no transposition
// (linear read), default settings: no effect stage on.
inline void loadTypical (OrrinthProcessor& proc)
{
    load (proc, 0, benchaudio::kickLayer (44100.0, 1.0, 50.0, 0.1f, 1), 44100.0);
    load (proc, 1, benchaudio::kickLayer (44100.0, 1.0, 180.0, 0.3f, 2), 44100.0);
    load (proc, 2, benchaudio::kickLayer (44100.0, 1.0, 900.0, 0.8f, 3), 44100.0);
}

// A layer kept as a WAV file in `folder` and loaded from it, as a saved recipe points at it.
inline void loadFromFile (OrrinthProcessor& proc, int slot, const juce::AudioBuffer<float>& sample, double rate,
                          const juce::File& folder)
{
    const auto file = folder.getChildFile ("layer" + juce::String (slot + 1) + ".wav");
    file.deleteFile();
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (file.createOutputStream().release(), rate, (unsigned) sample.getNumChannels(), 24, {}, 0));
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (sample, 0, sample.getNumSamples());
    }
    proc.slots().loadSample (slot, file);
}

// Heavy: all ten slots with 2 s layers of 96 kHz stereo, each tuned up an octave with a
// 12-semitone pitch drop (so the band-limited read runs at 4 to 8 source samples per output
// sample) and every effect stage on. At that speed a layer lasts about a second, so all ten
// sound all the time. With a folder, the layers are files in it (a host's saved state then
// carries the whole stack).
inline void loadHeavy (OrrinthProcessor& proc, const juce::File* folder = nullptr)
{
    proc.setActiveSlots (10);
    for (int slot = 0; slot < 10; ++slot)
    {
        auto layer = benchaudio::kickLayer (96000.0, 2.0, 40.0 + 60.0 * slot, 0.1f * (float) slot, 10u + (unsigned) slot);
        if (folder != nullptr)
            loadFromFile (proc, slot, layer, 96000.0, *folder);
        else
            load (proc, slot, std::move (layer), 96000.0);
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
}

// Heavy with alternates: seven more takes on every slot (eight in all), each its own 2 s of
// 96 kHz stereo, played at random in turn; every hit reads another take.
inline void loadHeavyWithAlternates (OrrinthProcessor& proc)
{
    loadHeavy (proc);
    for (int slot = 0; slot < 10; ++slot)
    {
        for (int take = 1; take < 8; ++take)
            proc.slots().alternates().addAudio (slot,
                                                benchaudio::kickLayer (96000.0, 2.0, 40.0 + 60.0 * slot + take, 0.1f * (float) slot,
                                                                       100u + 10u * (unsigned) slot + (unsigned) take),
                                                96000.0, "take", "/bench/take.wav");
        proc.setParamValue ("rr" + juce::String (slot), 1.0f);
    }
}
} // namespace benchstacks
