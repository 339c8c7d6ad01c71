#pragma once

#include "plugin/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// What the editor benchmarks paint: a processor with every slot loaded, and a repaint into an
// image as a window repaint would do it.
namespace benchedit
{
// A decaying tone as an in-memory WAV, installed through the slot's one road in.
inline void loadTone (OrrinthProcessor& proc, int slot, double seconds, double hz)
{
    constexpr double rate = 44100.0;
    juce::AudioBuffer<float> b (1, (int) (seconds * rate));
    for (int i = 0; i < b.getNumSamples(); ++i)
        b.setSample (0, i, (float) (0.7 * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate) * std::exp (-6.0 * i / rate)));

    juce::MemoryBlock wav;
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            new juce::MemoryOutputStream (wav, false), rate, 1, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
    }
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (new juce::MemoryInputStream (wav, false), true));
    proc.slots().installSample (slot, *reader, "tone" + juce::String (slot), "/bench/tone" + juce::String (slot) + ".wav");
}

struct FullStack
{
    explicit FullStack (int slots = 10)
    {
        proc.setActiveSlots (slots);
        for (int slot = 0; slot < slots; ++slot)
        {
            loadTone (proc, slot, 0.15 + 0.08 * slot, 50.0 * (slot + 1));
            proc.setParamValue ("off" + juce::String (slot), 12.0f * (float) slot - 30.0f);
        }
    }
    OrrinthProcessor proc;
};

inline void paintInto (juce::Component& c, juce::Image& image, float scale)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, true);
}
} // namespace benchedit
