#pragma once

#include "plugin/PluginProcessor.h"

#include <cmath>
#include <utility>
#include <vector>

namespace enginetest
{
// Puts a buffer straight into a slot, the way a finished load leaves it.
inline void placeSample (OrrinthProcessor& proc, int slot, juce::AudioBuffer<float> buffer, double rate,
                         const juce::String& name = "test")
{
    proc.slots().placeAudio (slot, std::move (buffer), rate, name);
}

// A buffer holding the same constant value everywhere: every read of it returns the value,
// so what comes out of the engine is the pure gain path.
inline juce::AudioBuffer<float> constant (int channels, int numSamples, float value)
{
    juce::AudioBuffer<float> b (channels, numSamples);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c), value, numSamples);
    return b;
}

// A short decaying stereo sine, enough to exercise reads, fades and the length ruling.
inline juce::AudioBuffer<float> testaudioLikeKick()
{
    juce::AudioBuffer<float> b (2, 8000);
    for (int i = 0; i < b.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            b.setSample (c, i, 0.8f * (float) (std::sin (i * (0.01 + 0.002 * c)) * std::exp (-i / 3000.0)));
    return b;
}

struct Hit
{
    int sample;
    int velocity;
};

// A MIDI message at its sample in the whole render.
struct Event
{
    int sample;
    juce::MidiMessage message;
};

// Plays events through processBlock in blocks of blockSize, as a host would, and returns the output.
inline juce::AudioBuffer<float> playEvents (OrrinthProcessor& proc, const std::vector<Event>& events, int totalSamples,
                                            int blockSize, int channels = 2, double rate = 44100.0)
{
    proc.prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> out (channels, totalSamples);
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    for (int pos = 0; pos < totalSamples; pos += blockSize)
    {
        const auto n = std::min (blockSize, totalSamples - pos);
        block.setSize (channels, n, false, false, true);
        midi.clear();
        for (const auto& e : events)
            if (e.sample >= pos && e.sample < pos + n)
                midi.addEvent (e.message, e.sample - pos);
        proc.processBlock (block, midi);
        for (int c = 0; c < channels; ++c)
            out.copyFrom (c, pos, block, c, 0, n);
    }
    return out;
}

// Plays note-ons (note 36) through processBlock in blocks of blockSize.
inline juce::AudioBuffer<float> play (OrrinthProcessor& proc, const std::vector<Hit>& hits, int totalSamples,
                                      int blockSize, int channels = 2, double rate = 44100.0)
{
    std::vector<Event> events;
    for (const auto& h : hits)
        events.push_back ({ h.sample, juce::MidiMessage::noteOn (1, 36, (juce::uint8) h.velocity) });
    return playEvents (proc, events, totalSamples, blockSize, channels, rate);
}

inline int firstNonZero (const juce::AudioBuffer<float>& b, int channel = 0, int from = 0)
{
    for (int i = from; i < b.getNumSamples(); ++i)
        if (b.getSample (channel, i) != 0.0f)
            return i;
    return -1;
}
} // namespace enginetest
