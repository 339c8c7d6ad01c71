// The slots' own outputs through the built VST3 bundle, loaded by the framework's VST3 hosting
// as a DAW loads it, with its auxiliary output buses enabled.
#include "HostPlayback.h"
#include "HostedPlugin.h"
#include "PersistenceTestSupport.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
constexpr int blocks = 60, blockSize = 512;

// Plays one hit and then a retrigger through processBlock with every bus of the layout in one
// buffer, as the wrapper hands it over; returns every channel.
juce::AudioBuffer<float> playHits (juce::AudioProcessor& p)
{
    p.prepareToPlay (44100.0, blockSize);
    const auto channels = p.getTotalNumOutputChannels();
    juce::AudioBuffer<float> out (channels, blocks * blockSize), block (channels, blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0 || b == 20)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) (b == 0 ? 127 : 100)), 10);
        block.clear();
        p.processBlock (block, midi);
        for (int c = 0; c < channels; ++c)
            out.copyFrom (c, b * blockSize, block, c, 0, blockSize);
    }
    p.releaseResources();
    return out;
}

void enableEveryBus (juce::AudioProcessor& p)
{
    auto layout = p.getBusesLayout();
    for (int bus = 1; bus < layout.outputBuses.size(); ++bus)
        layout.outputBuses.getReference (bus) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (p.setBusesLayout (layout));
}
} // namespace

// The bundle offers ten stereo buses after the main one, named after the slots, off by default.
TEST (SlotBusesHost, Vst3OffersOneOptionalBusPerSlot)
{
    const auto plugin = loadBundle();
    ASSERT_NE (plugin.instance, nullptr);
    auto& p = *plugin.instance;
    ASSERT_EQ (p.getBusCount (false), 1 + numSlots);
    EXPECT_TRUE (p.getBus (false, 0)->isEnabled());
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto* bus = p.getBus (false, slot + 1);
        EXPECT_EQ (bus->getName(), slotSpecs[(size_t) slot].name);
        EXPECT_FALSE (bus->isEnabled()) << bus->getName();
    }
    enableEveryBus (p);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2 + 2 * numSlots);
}

// Three layers from real files: the Core routed OWN, the Spark BOTH, the Base MAIN. Through the
// hosted bundle with every bus enabled, the Core is on its bus and not in the main mix, the
// Spark on its bus and in the main mix, and every other bus is silent; each channel is what the
// instrument itself plays with the same recipe and layout.
TEST (SlotBusesHost, Vst3PutsEachRoutedLayerOnItsBus)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor local (OrrinthProcessor::SlotBuses::offered);
    ASSERT_TRUE (slottest::loadRoutedLayers (local, tmp));
    juce::MemoryBlock blob;
    local.getStateInformation (blob);

    auto plugin = loadBundleWith (blob);
    ASSERT_NE (plugin.instance, nullptr);
    auto& hosted = *plugin.instance;
    enableEveryBus (hosted);
    enableEveryBus (local);

    const auto played = playHits (hosted);
    const auto expected = playHits (local);
    ASSERT_EQ (played.getNumChannels(), 22);
    for (int c = 0; c < 22; ++c)
        for (int i = 0; i < played.getNumSamples(); ++i)
            ASSERT_NEAR (played.getSample (c, i), expected.getSample (c, i), 1e-6f) << "channel " << c << " at " << i;

    const auto level = [&] (int channel) { return played.getMagnitude (channel, 0, played.getNumSamples()); };
    EXPECT_GT (level (0), 0.01f);                              // the main mix: Base and Spark
    EXPECT_GT (level (2 + 2 * 1), 0.01f);                      // CORE's bus
    EXPECT_GT (level (2 + 2 * 2), 0.01f);                      // SPARK's bus
    for (int slot : { 0, 3, 4, 5, 6, 7, 8, 9 })
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (level (2 + 2 * slot + c), 0.0f) << slotSpecs[(size_t) slot].name;

    // The main mix without the Core: the same recipe with the Core on MAIN is louder by it.
    OrrinthProcessor all (OrrinthProcessor::SlotBuses::offered);
    all.setStateInformation (blob.getData(), (int) blob.getSize());
    all.setParamValue ("out1", 0.0f);
    enableEveryBus (all);
    const auto withCore = playHits (all);
    double difference = 0;
    for (int i = 0; i < played.getNumSamples(); ++i)
        difference += std::abs (withCore.getSample (0, i) - played.getSample (0, i) - played.getSample (2 + 2, i));
    EXPECT_LT (difference, 1e-3);
}
