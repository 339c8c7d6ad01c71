#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

// The built VST3 bundle loaded through the framework's VST3 hosting, exactly as a DAW would.
struct HostedPlugin
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

inline HostedPlugin loadBundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, juce::File (ORRINTH_VST3_BUNDLE).getFullPathName());
    EXPECT_EQ (found.size(), 1) << ORRINTH_VST3_BUNDLE;
    if (found.isEmpty())
        return {};

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 44100.0, 512, error);
    EXPECT_NE (instance, nullptr) << error;
    return { *found[0], std::move (instance) };
}
