#pragma once

#include "EngineFixtures.h"
#include "SlotTestSupport.h"
#include "TestAudio.h"
#include "plugin/PluginProcessor.h"

#include <csignal>
#include <map>
#include <sys/resource.h>

// Helpers shared by the cook, state, formula and cooking-CLI tests.
namespace persisttest
{
// Reads an audio file through the real decoders; rate, bits and length come back through the reader.
struct ReadBack
{
    juce::AudioBuffer<float> audio;
    double rate = 0;
    int bits = 0;
};

inline ReadBack readAudio (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> r (formats.createReaderFor (file));
    ReadBack back;
    if (r == nullptr)
        return back;
    back.audio.setSize ((int) r->numChannels, (int) r->lengthInSamples);
    r->read (&back.audio, 0, back.audio.getNumSamples(), 0, true, true);
    back.rate = r->sampleRate;
    back.bits = (int) r->bitsPerSample;
    return back;
}

inline juce::Array<juce::File> filesIn (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, false, "*");
}

// The largest difference between two buffers of the same shape (infinity when shapes differ).
inline float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return std::numeric_limits<float>::infinity();
    auto most = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            most = juce::jmax (most, std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return most;
}

// Everything a recipe restores: parameter values in their own units, the root properties
// (slot count, elixir count, locks) and each slot's name, path, missing flag and length.
struct RecipeSnapshot
{
    std::vector<float> values;
    std::map<juce::String, juce::String> rootProperties;
    std::array<juce::String, numSlots> names, paths;
    std::array<bool, numSlots> missing {};
    std::array<int, numSlots> lengths {};
    int activeSlots = 0;

    static RecipeSnapshot of (OrrinthProcessor& p)
    {
        RecipeSnapshot s;
        for (auto* param : p.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
                s.values.push_back (ranged->convertFrom0to1 (ranged->getValue()));
        const auto& root = p.parameterTree().state;
        for (int i = 0; i < root.getNumProperties(); ++i)
        {
            const auto name = root.getPropertyName (i);
            s.rootProperties[name.toString()] = root.getProperty (name).toString();
        }
        for (int slot = 0; slot < numSlots; ++slot)
        {
            s.names[(size_t) slot] = p.slots().getSlotSampleName (slot);
            s.paths[(size_t) slot] = p.slots().getSlotPath (slot);
            s.missing[(size_t) slot] = p.slots().isSlotMissing (slot);
            s.lengths[(size_t) slot] = p.slots().audio (slot).sample.getNumSamples();
        }
        s.activeSlots = p.slots().activeCount();
        return s;
    }

    bool operator== (const RecipeSnapshot& o) const
    {
        return values == o.values && rootProperties == o.rootProperties && names == o.names && paths == o.paths
               && missing == o.missing && lengths == o.lengths && activeSlots == o.activeSlots;
    }
    bool operator!= (const RecipeSnapshot& o) const { return ! (*this == o); }
};

// A processor no longer holding anything unusable: finite parameters, a slot count in range.
inline bool isSane (OrrinthProcessor& p)
{
    for (auto* param : p.getParameters())
        if (! std::isfinite (param->getValue()))
            return false;
    const auto n = p.slots().activeCount();
    return n >= 3 && n <= 10 && n == p.getActiveSlots();
}

inline juce::ValueTree treeOfBlob (const juce::MemoryBlock& blob)
{
    return juce::ValueTree::readFromData (blob.getData(), blob.getSize());
}

inline juce::MemoryBlock blobOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock stateOf (OrrinthProcessor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}

inline void restore (OrrinthProcessor& p, const juce::MemoryBlock& blob)
{
    p.setStateInformation (blob.getData(), (int) blob.getSize());
}

// Files this process writes may not grow beyond `bytes` while the object lives: the disk
// filling up, on any file system and for any user (root included).
struct FileSizeLimit
{
    explicit FileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &saved);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing us
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, previousHandler);
    }
    rlimit saved {};
    void (*previousHandler) (int) = nullptr;
};
} // namespace persisttest
