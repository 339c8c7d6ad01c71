#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>

// The bundle under test: the build's own, or an installed one named by an environment variable
// (scripts/package-test.sh runs the host-road tests against the packaged files).
inline juce::String bundleUnderTest (const char* variable, const char* built)
{
    const char* installed = std::getenv (variable);
    return juce::File (installed != nullptr && *installed != 0 ? installed : built).getFullPathName();
}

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
    const auto bundle = bundleUnderTest ("ORRINTH_TEST_VST3_BUNDLE", ORRINTH_VST3_BUNDLE);
    format.findAllTypesForFile (found, bundle);
    EXPECT_EQ (found.size(), 1) << bundle;
    if (found.isEmpty())
        return {};

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 44100.0, 512, error);
    EXPECT_NE (instance, nullptr) << error;
    return { *found[0], std::move (instance) };
}

// The host-level state of a hosted VST3 holding a recipe blob: the framework keeps the
// component's own state as Base64 inside an XML wrapper.
inline juce::MemoryBlock hostStateWrapping (const juce::MemoryBlock& recipeBlob)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (recipeBlob.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (state, hostState);
    return hostState;
}

// The bundle loaded as a host reopening a project makes it: the recipe blob given as its state.
inline HostedPlugin loadBundleWith (const juce::MemoryBlock& recipeBlob)
{
    auto plugin = loadBundle();
    if (plugin.instance != nullptr)
    {
        const auto projectState = hostStateWrapping (recipeBlob);
        plugin.instance->setStateInformation (projectState.getData(), (int) projectState.getSize());
    }
    return plugin;
}
