#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>

// FNV-1a over the first channel's samples' bits: any change to what made them shows here.
namespace testaudio
{
inline juce::uint64 fingerprint (const juce::AudioBuffer<float>& audio)
{
    juce::uint64 hash = 1469598103934665603ull;
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        juce::uint32 bits;
        const auto sample = audio.getSample (0, i);
        std::memcpy (&bits, &sample, sizeof bits);
        for (int b = 0; b < 4; ++b)
            hash = (hash ^ ((bits >> (8 * b)) & 0xffu)) * 1099511628211ull;
    }
    return hash;
}
} // namespace testaudio
