#pragma once

#include "analysis/SlotAnalysis.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

// One slot's audio: one or two channels at the sample's own rate. Once in a slot it is never
// changed, only replaced, so a slot and any number of snapshots can share it.
struct SlotAudio
{
    juce::AudioBuffer<float> sample;
    double sampleRate = 44100.0;

    // What the buffer holds, in bytes.
    size_t bytes() const noexcept
    {
        return (size_t) sample.getNumChannels() * (size_t) sample.getNumSamples() * sizeof (float);
    }
};

// One more take of a slot's layer beside the slot's own sample, and the correction the tools
// gave it against that sample (its reference): a shift in time and a flip of polarity.
struct AlternateTake
{
    std::shared_ptr<const SlotAudio> audio; // none: a take whose file is missing
    juce::String name, path;
    bool missing = false;
    juce::Array<float> peaks;
    SlotAnalysis analysis;
    float shiftMs = 0.0f;
    bool inverted = false;

    bool operator== (const AlternateTake& o) const
    {
        return audio == o.audio && name == o.name && path == o.path && missing == o.missing && shiftMs == o.shiftMs
               && inverted == o.inverted;
    }
    bool operator!= (const AlternateTake& o) const { return ! (*this == o); }
};

// A slot as it stood at one moment: its audio shared, not copied, and everything known of it,
// its alternate takes too. Putting it back needs no file and no decoding.
struct SlotSnapshot
{
    std::shared_ptr<const SlotAudio> audio; // none: an empty or missing slot
    juce::String name, path;
    juce::String generator; // a generated layer's settings as text; empty for a sample from a file
    bool missing = false;
    juce::Array<float> peaks;
    SlotAnalysis analysis;
    std::vector<AlternateTake> takes;

    bool operator== (const SlotSnapshot& o) const
    {
        return takes == o.takes && audio == o.audio && name == o.name && path == o.path && generator == o.generator && missing == o.missing && peaks == o.peaks
               && analysis.onsetSample == o.analysis.onsetSample && analysis.pitchHz == o.analysis.pitchHz
               && analysis.pitchConfidence == o.analysis.pitchConfidence;
    }
    bool operator!= (const SlotSnapshot& o) const { return ! (*this == o); }
};
