#pragma once

#include "TestAudio.h"
#include "plugin/PluginProcessor.h"

#include <cmath>
#include <functional>

// Helpers shared by the sample-slot, phase-check and concurrency tests.
namespace slottest
{
inline juce::File fixture (const juce::String& name)
{
    return juce::File (ORRINTH_FIXTURES_DIR).getChildFile (name);
}

// Counts the processor's change broadcasts; they arrive coalesced, so `settle` dispatches
// the pending one and returns how many arrived since the last call.
struct BroadcastCounter : juce::ChangeListener
{
    explicit BroadcastCounter (OrrinthProcessor& p) : proc (p) { proc.addChangeListener (this); }
    ~BroadcastCounter() override { proc.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int settle()
    {
        proc.dispatchPendingMessages();
        const auto n = count;
        count = 0;
        return n;
    }
    OrrinthProcessor& proc;
    int count = 0;
};

// A reader that claims whatever the test wants (rate, channels, length, word size) and yields
// channel c, sample i as value (c, i); for the cases no real file can express.
struct SyntheticReader : juce::AudioFormatReader
{
    SyntheticReader (double rate, unsigned int channels, juce::int64 length,
                     std::function<float (int, juce::int64)> valueFn = {}, unsigned int bits = 32)
        : juce::AudioFormatReader (nullptr, "synthetic"), value (std::move (valueFn))
    {
        sampleRate = rate;
        numChannels = channels;
        lengthInSamples = length;
        bitsPerSample = bits;
        usesFloatingPointData = true;
        if (! value)
            value = [] (int c, juce::int64 i) { return (float) (c + 1) * 0.1f + (float) (i % 7) * 0.01f; };
    }

    bool readSamples (int* const* dest, int numDest, int offset, juce::int64 start, int n) override
    {
        samplesRead += n;
        for (int c = 0; c < numDest; ++c)
            if (dest[c] != nullptr)
                for (int i = 0; i < n; ++i)
                    reinterpret_cast<float*> (dest[c])[offset + i] = value (c, start + i);
        return true;
    }

    std::function<float (int, juce::int64)> value;
    juce::int64 samplesRead = 0;
};

// 50 ms of digital silence, then a 55 Hz kick body decaying as exp(-8 t) at half scale: the
// very signal the committed MP3 fixtures hold.
inline juce::AudioBuffer<float> silenceThenKick (int channels, double seconds, double rate)
{
    juce::AudioBuffer<float> b (channels, (int) (seconds * rate));
    const auto silence = (int) (0.05 * rate);
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const auto t = (i - silence) / rate;
        const auto v = i < silence ? 0.0f : (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 55.0 * t) * std::exp (-8.0 * t));
        for (int c = 0; c < channels; ++c)
            b.setSample (c, i, c == 1 ? 0.8f * v : v);
    }
    return b;
}

// Writes a decaying sine kick (channels, seconds, rate) with the real encoder of the extension.
inline juce::File writeKick (const juce::File& file, double seconds, double rate = 44100.0, int channels = 1,
                             double hz = 55.0, int bits = 24)
{
    const auto ok = testaudio::writeAudioFile (file, testaudio::decayingSine (channels, (int) (seconds * rate), rate, hz),
                                               rate, bits);
    jassert (ok);
    juce::ignoreUnused (ok);
    return file;
}

// Three layers from real files into `p`, routed every way: the Base on MAIN, the Core OWN, the
// Spark BOTH. False when a file did not load.
inline bool loadRoutedLayers (OrrinthProcessor& p, const testaudio::TempFolder& tmp)
{
    const bool loaded = p.slots().loadSample (0, writeKick (tmp.file ("Sub.wav"), 0.5, 44100.0, 1, 50.0))
                        && p.slots().loadSample (1, writeKick (tmp.file ("Body.flac"), 0.3, 48000.0, 2, 140.0))
                        && p.slots().loadSample (2, writeKick (tmp.file ("Click.wav"), 0.1, 44100.0, 1, 900.0));
    p.setParamValue ("out1", 1.0f);
    p.setParamValue ("out2", 2.0f);
    return loaded;
}

// A knob turned by hand: one gesture passing through the values, in the parameter's own units.
inline void turn (OrrinthProcessor& p, const juce::String& id, std::initializer_list<float> values)
{
    auto* param = p.parameterTree().getParameter (id);
    param->beginChangeGesture();
    for (const auto v : values)
        param->setValueNotifyingHost (param->convertTo0to1 (v));
    param->endChangeGesture();
}

// A parameter's live value in its own units.
inline float valueOf (OrrinthProcessor& p, const juce::String& id)
{
    return p.parameterTree().getRawParameterValue (id)->load();
}
} // namespace slottest
