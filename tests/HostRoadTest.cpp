// Loads the built VST3 bundle through the framework's VST3 hosting, exactly as a DAW would,
// and checks what a host sees of the instrument.
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

namespace
{
// The instance is null when loading failed, so each test asserts on it before going further.
struct HostedPlugin
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// Scans the bundle and creates the one plug-in it must hold, at 44.1 kHz with 512-sample blocks.
// Failures are recorded with EXPECT, because a fatal ASSERT returns without a value and cannot be
// used in a function that returns one.
HostedPlugin loadBundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, juce::File (ORRINTH_VST3_BUNDLE).getFullPathName());
    EXPECT_EQ (found.size(), 1) << ORRINTH_VST3_BUNDLE;
    // With nothing found, found[0] would be a null pointer and dereferencing it below would be
    // undefined.
    if (found.isEmpty())
        return {};

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 44100.0, 512, error);
    EXPECT_NE (instance, nullptr) << error;
    // The description is copied, since the array deletes its own objects on return.
    return { *found[0], std::move (instance) };
}
} // namespace

TEST (HostRoad, Vst3BundleDescribesAnInstrument)
{
    const auto plugin = loadBundle();
    ASSERT_NE (plugin.instance, nullptr);
    const auto& d = plugin.description;
    // These are literals, so a new version number or category in the plug-in has to be repeated
    // here.
    EXPECT_EQ (d.name, "Orrinth");
    EXPECT_EQ (d.manufacturerName, "Harrowmill");
    EXPECT_EQ (d.version, "1.2.0");
    EXPECT_EQ (d.category, "Instrument|Drum");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 0);
    EXPECT_EQ (d.numOutputChannels, 2);

    auto& p = *plugin.instance;
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 4.0);

}

// The wrapper publishes its program list through the component's unit info; every program
// in it must carry a name, or validators reject the plug-in.
TEST (HostRoad, Vst3ProgramListNamesEveryProgram)
{
    const auto plugin = loadBundle();
    ASSERT_NE (plugin.instance, nullptr);

    // JUCE hands the format's own client object to a visitor. The pointer stays null if the VST3
    // callback is not made, which the assertion below catches. It is borrowed, so the plug-in must
    // stay alive while it is used.
    struct Visitor : juce::ExtensionsVisitor
    {
        Steinberg::Vst::IComponent* component = nullptr;
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
    } visitor;
    plugin.instance->getExtensions (visitor);
    ASSERT_NE (visitor.component, nullptr);

    Steinberg::Vst::IUnitInfo* units = nullptr;
    ASSERT_EQ (visitor.component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &units), Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    // Counts programs across the lists, while i restarts at 0 for each list.
    int programs = 0;
    for (Steinberg::int32 list = 0; list < units->getProgramListCount(); ++list)
    {
        Steinberg::Vst::ProgramListInfo info {};
        ASSERT_EQ (units->getProgramListInfo (list, info), Steinberg::kResultOk);
        for (Steinberg::int32 i = 0; i < info.programCount; ++i, ++programs)
        {
            Steinberg::Vst::String128 name {};
            ASSERT_EQ (units->getProgramName (info.id, i, name), Steinberg::kResultOk);
            // An empty UTF-16 name starts with the terminating zero.
            EXPECT_NE (name[0], 0) << "program " << i << " of list " << list << " has no name";
        }
    }
    // Also fails when there are no lists, in which case the loops above would have checked
    // nothing.
    EXPECT_EQ (programs, 1);
    // Gives back the reference that queryInterface added.
    units->release();
}

TEST (HostRoad, Vst3ParametersMatchTheInstrumentsOwnList)
{
    const auto plugin = loadBundle();
    ASSERT_NE (plugin.instance, nullptr);
    OrrinthProcessor local;

    const auto& hosted = plugin.instance->getParameters();
    const auto& own = local.getParameters();
    ASSERT_EQ (own.size(), 202);
    // The 202 parameters and the wrapper's own bypass; no MIDI-controller stand-ins.
    ASSERT_EQ (hosted.size(), 203);
    // The bypass has to come last: the loop below pairs the two lists by index, and a bypass
    // further up would shift the ones after it.
    EXPECT_EQ (plugin.instance->getBypassParameter(), hosted[202]);

    for (int i = 0; i < own.size(); ++i)
    {
        SCOPED_TRACE (own[i]->getName (100));
        EXPECT_EQ (hosted[i]->getName (100), own[i]->getName (100));
        // Values are compared in normalised form, with a small tolerance because VST3 carries them
        // as doubles while JUCE uses floats.
        EXPECT_NEAR (hosted[i]->getDefaultValue(), own[i]->getDefaultValue(), 1e-6f);
        EXPECT_NEAR (hosted[i]->getValue(), own[i]->getValue(), 1e-6f);
        EXPECT_EQ (hosted[i]->getCurrentValueAsText(), own[i]->getCurrentValueAsText());
        EXPECT_EQ (hosted[i]->isAutomatable(), own[i]->isAutomatable());
    }
}

TEST (HostRoad, Vst3BusLayoutsAndSilenceWithoutSamples)
{
    const auto plugin = loadBundle();
    ASSERT_NE (plugin.instance, nullptr);
    auto& p = *plugin.instance;

    using Set = juce::AudioChannelSet;
    for (const auto& [set, ok] : { std::pair { Set::stereo(), true }, std::pair { Set::mono(), true },
                                   std::pair { Set::create5point1(), false } })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (set);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), ok) << set.getDescription();
    }

    juce::AudioProcessor::BusesLayout stereo;
    stereo.outputBuses.add (Set::stereo());
    // The layout is set before prepareToPlay, since buses may not change once the plug-in is
    // prepared.
    ASSERT_TRUE (p.setBusesLayout (stereo));
    p.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    // Channel, note, velocity and position all move with the block. The last one, block 7, plays
    // note 43 on channel 8 at velocity 90, from sample 350 to 360, still inside the 512 samples.
    for (int block = 0; block < 8; ++block)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1 + block, 36 + block, (juce::uint8) (20 + block * 10)), block * 50);
        midi.addEvent (juce::MidiMessage::noteOff (1 + block, 36 + block), block * 50 + 10);
        buffer.clear();
        p.processBlock (buffer, midi);
        // An exact zero is required: with no sample loaded, a note must not leave even a tiny
        // residue.
        EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f) << block;
    }
    p.releaseResources();
}
