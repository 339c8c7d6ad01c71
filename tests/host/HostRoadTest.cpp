// Loads the built VST3 bundle through the framework's VST3 hosting, exactly as a DAW would,
// and checks what a host sees of the instrument.
#include "HostedPlugin.h"
#include "MessagePump.h"
#include "PersistenceTestSupport.h"
#include "TriggeredKicks.h"
#include "analysis/LowEnd.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

TEST (HostRoad, Vst3BundleDescribesAnInstrument)
{
    const auto plugin = loadBundle();
    ASSERT_NE (plugin.instance, nullptr);
    const auto& d = plugin.description;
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

    int programs = 0;
    for (Steinberg::int32 list = 0; list < units->getProgramListCount(); ++list)
    {
        Steinberg::Vst::ProgramListInfo info {};
        ASSERT_EQ (units->getProgramListInfo (list, info), Steinberg::kResultOk);
        for (Steinberg::int32 i = 0; i < info.programCount; ++i, ++programs)
        {
            Steinberg::Vst::String128 name {};
            ASSERT_EQ (units->getProgramName (info.id, i, name), Steinberg::kResultOk);
            EXPECT_NE (name[0], 0) << "program " << i << " of list " << list << " has no name";
        }
    }
    EXPECT_EQ (programs, 1);
    units->release();
}

TEST (HostRoad, Vst3ParametersMatchTheInstrumentsOwnList)
{
    const auto plugin = loadBundle();
    ASSERT_NE (plugin.instance, nullptr);
    OrrinthProcessor local;
    local.startNewRecipe(); // as the wrappers' factory makes a host's instance

    const auto& hosted = plugin.instance->getParameters();
    const auto& own = local.getParameters();
    ASSERT_EQ (own.size(), 292);
    // The 292 parameters and the wrapper's own bypass; no MIDI-controller stand-ins.
    ASSERT_EQ (hosted.size(), 293);
    EXPECT_EQ (plugin.instance->getBypassParameter(), hosted[292]);

    for (int i = 0; i < own.size(); ++i)
    {
        SCOPED_TRACE (own[i]->getName (100));
        EXPECT_EQ (hosted[i]->getName (100), own[i]->getName (100));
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
        auto layout = p.getBusesLayout();
        layout.outputBuses.getReference (0) = set;
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), ok) << set.getDescription();
    }

    auto stereo = p.getBusesLayout();
    stereo.outputBuses.getReference (0) = Set::stereo();
    ASSERT_TRUE (p.setBusesLayout (stereo));
    p.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    for (int block = 0; block < 8; ++block)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1 + block, 36 + block, (juce::uint8) (20 + block * 10)), block * 50);
        midi.addEvent (juce::MidiMessage::noteOff (1 + block, 36 + block), block * 50 + 10);
        buffer.clear();
        p.processBlock (buffer, midi);
        EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f) << block;
    }
    p.releaseResources();
}

namespace
{
// The instrument's recipe inside a hosted VST3's host-level state (see hostStateWrapping); the
// wrapper appends its private data after the recipe, which the tree reader does not look at.
juce::ValueTree recipeInside (const juce::MemoryBlock& hostState)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        return {};
    juce::MemoryBlock component;
    component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
    return juce::ValueTree::readFromData (component.getData(), component.getSize());
}

juce::AudioBuffer<float> playOneHit (juce::AudioProcessor& p)
{
    auto stereo = p.getBusesLayout();
    stereo.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    p.setBusesLayout (stereo);
    p.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> out (2, 512 * 40), block (2, 512);
    for (int b = 0; b < 40; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 10);
        block.clear();
        p.processBlock (block, midi);
        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, b * 512, block, c, 0, 512);
    }
    p.releaseResources();
    return out;
}
} // namespace

// The whole recipe travels through the real bundle as a host saves and reopens a project:
// restored into one hosted instance, saved by it, restored into a fresh one, saved again.
TEST (HostRoad, Vst3StateRoundTripKeepsEverySettingLockCountAndSlot)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor local;
    local.setActiveSlots (5);
    ASSERT_TRUE (local.slots().loadSample (0, slottest::writeKick (tmp.file ("Sub.wav"), 0.4, 44100.0, 1, 50.0)));
    ASSERT_TRUE (local.slots().loadSample (1, slottest::writeKick (tmp.file ("Body.flac"), 0.2, 48000.0, 2, 140.0)));
    ASSERT_TRUE (local.slots().loadSample (7, slottest::writeKick (tmp.file ("Spare.wav"), 0.1, 44100.0, 1, 900.0)));
    local.slots().markSlotMissing (2, "/gone/click.wav");
    juce::Random random (2024);
    // Random settings, each a legal value of its parameter (a snapped step, a switch on or off).
    for (auto* p : local.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); random.nextInt (3) == 0)
            local.setParamValue (ranged->getParameterID(), ranged->convertFrom0to1 (random.nextFloat()));
    local.setParamValue ("mute0", 0.0f);
    local.setParamValue ("mute1", 0.0f);
    local.setParamValue ("master", 0.8f);
    local.setLocked ("tune", 0, true);
    local.setLocked ("off", 4, true);
    local.parameterTree().state.setProperty ("elixirCount", 11, nullptr);
    juce::MemoryBlock blob;
    local.getStateInformation (blob);
    const auto expected = persisttest::treeOfBlob (blob);

    auto first = loadBundleWith (blob);
    ASSERT_NE (first.instance, nullptr);
    juce::MemoryBlock firstSaved;
    first.instance->getStateInformation (firstSaved);

    auto second = loadBundle();
    ASSERT_NE (second.instance, nullptr);
    second.instance->setStateInformation (firstSaved.getData(), (int) firstSaved.getSize());
    juce::MemoryBlock secondSaved;
    second.instance->getStateInformation (secondSaved);
    const auto restored = recipeInside (secondSaved);
    ASSERT_TRUE (restored.isValid());

    // Every parameter, through the host's own view and inside the saved recipe.
    const auto& own = local.getParameters();
    const auto& hosted = second.instance->getParameters();
    for (int i = 0; i < own.size(); ++i)
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (own[i])->getParameterID();
        SCOPED_TRACE (id);
        EXPECT_NEAR (hosted[i]->getValue(), own[i]->getValue(), 1e-6f);
        EXPECT_EQ (first.instance->getParameters()[i]->getValue(), hosted[i]->getValue());
        EXPECT_NEAR ((double) restored.getChildWithProperty ("id", id).getProperty ("value"),
                     (double) expected.getChildWithProperty ("id", id).getProperty ("value"), 1e-6);
    }
    // Locks, slot count and elixir count, and every slot's path (missing and inactive ones too).
    for (int i = 0; i < expected.getNumProperties(); ++i)
    {
        const auto name = expected.getPropertyName (i);
        EXPECT_EQ (restored.getProperty (name).toString(), expected.getProperty (name).toString()) << name.toString();
    }
    EXPECT_EQ (restored.getNumProperties(), expected.getNumProperties());
    EXPECT_TRUE (restored.getChildWithName ("SAMPLES").isEquivalentTo (expected.getChildWithName ("SAMPLES")));
    EXPECT_FALSE (restored.getChildWithName ("EMBED").isValid());

    // The samples themselves came back from their files: the restored instance plays the kick
    // this process plays from the same recipe.
    const auto reference = playOneHit (local);
    const auto played = playOneHit (*second.instance);
    ASSERT_GT (reference.getMagnitude (0, reference.getNumSamples()), 0.01f);
    float worst = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < played.getNumSamples(); ++i)
            worst = juce::jmax (worst, std::abs (played.getSample (c, i) - reference.getSample (c, i)));
    EXPECT_LT (worst, 1e-4f);
}

// A host may write any value into an on/off switch (a randomiser, a drawn automation line).
// What it reads back is the value the instrument acts on, and that is what a saved project
// brings back.
TEST (HostRoad, Vst3SwitchesHoldOnlyOffOrOnWhateverTheHostWrites)
{
    struct Write { const char* id; float written, held; };
    const Write writes[] { { "mute3", 0.45f, 0.0f }, { "pol5", 0.6f, 1.0f }, { "rev7", 0.6f, 1.0f }, { "rev2", 0.3f, 0.0f } };
    // The hosted parameters come in the instrument's own order; their host IDs are numbers.
    const auto byId = [] (juce::AudioProcessor& instance)
    {
        OrrinthProcessor own;
        std::map<juce::String, juce::AudioProcessorParameter*> found;
        for (int i = 0; i < own.getParameters().size(); ++i)
            found[dynamic_cast<juce::RangedAudioParameter*> (own.getParameters()[i])->getParameterID()] = instance.getParameters()[i];
        return found;
    };

    auto hosted = loadBundle();
    ASSERT_NE (hosted.instance, nullptr);
    auto params = byId (*hosted.instance);
    for (const auto& w : writes)
    {
        ASSERT_EQ (params.count (w.id), 1u) << w.id;
        params[w.id]->setValue (w.written);
    }
    // The plug-in answers on its message thread, as it would in a host's event loop.
    const auto settled = [&]
    {
        return std::all_of (std::begin (writes), std::end (writes), [&] (const Write& w) { return params[w.id]->getValue() == w.held; });
    };
    for (int i = 0; i < 200 && ! settled(); ++i)
        pumpMessages (10);
    for (const auto& w : writes)
        EXPECT_EQ (params[w.id]->getValue(), w.held) << w.id << " written as " << w.written;

    juce::MemoryBlock saved;
    hosted.instance->getStateInformation (saved);
    const auto recipe = recipeInside (saved);
    auto reopened = loadBundle();
    ASSERT_NE (reopened.instance, nullptr);
    reopened.instance->setStateInformation (saved.getData(), (int) saved.getSize());
    auto reopenedParams = byId (*reopened.instance);
    for (const auto& w : writes)
    {
        EXPECT_EQ ((float) recipe.getChildWithProperty ("id", w.id).getProperty ("value"), w.held) << w.id;
        EXPECT_EQ (reopenedParams[w.id]->getValue(), w.held) << w.id;
    }
}

namespace
{
// A kick microphone's recording through the aux input of the hosted bundle, block by block;
// what the bundle played.
// With `noteAt`, the host's own note at the root starts at that sample.
juce::AudioBuffer<float> playThroughAux (juce::AudioPluginInstance& p, const juce::AudioBuffer<float>& recording, int noteAt = -1)
{
    juce::AudioBuffer<float> out (2, recording.getNumSamples()), block (2, 512);
    for (int at = 0; at < recording.getNumSamples(); at += 512)
    {
        const auto n = std::min (512, recording.getNumSamples() - at);
        block.setSize (2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, recording, 0, at, n);
        juce::MidiBuffer midi;
        if (noteAt >= at && noteAt < at + n)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), noteAt - at);
        p.processBlock (block, midi);
        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, at, block, c, 0, n);
    }
    return out;
}

using triggertest::firstSoundAfter;

// The bundle reopened with the recipe the producer's own instance saves, its trigger input a stereo bus (the slots' own outputs,
// where offered, stay as they are), running at 44.1 kHz in blocks of 512 once the recipe is in
// place: it plays the designed engine, and until then the new instance's clean engine lags by its
// limiter's look-ahead alone. No instance when the bus cannot be had.
HostedPlugin runningWithAux (OrrinthProcessor& local)
{
    juce::MemoryBlock blob;
    local.getStateInformation (blob);
    auto plugin = loadBundleWith (blob);
    if (plugin.instance == nullptr)
        return plugin;
    auto& p = *plugin.instance;
    auto layout = p.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    if (! p.setBusesLayout (layout))
    {
        plugin.instance.reset();
        return plugin;
    }
    p.prepareToPlay (44100.0, 512);
    pumpMessagesUntil ([&] { return p.getLatencySamples() > Engine::latencyOf (EngineKind::clean); }, 2000);
    return plugin;
}
} // namespace

// The kick of a recording, fed into the bundle's aux input, plays the stack: each hit's onset
// lands on the recorded one once the host has moved the output back by the reported latency.
TEST (HostRoad, Vst3AuxInputTriggersTheStackOnTheRecordedOnsets)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor local;
    ASSERT_TRUE (local.slots().loadSample (0, slottest::writeKick (tmp.file ("Sub.wav"), 0.3, 44100.0, 1, 50.0)));
    local.setParamValue ("trig", 1.0f);
    // Humanize at its widest moves notes' hits by up to 2 ms; the drummer's hits stay where they were played.
    local.setParamValue ("human", 1.0f);
    local.setParamValue ("hstart", 2.0f);

    auto plugin = runningWithAux (local);
    ASSERT_NE (plugin.instance, nullptr);
    auto& p = *plugin.instance;
    const auto latency = p.getLatencySamples();
    EXPECT_GT (latency, 0);
    EXPECT_LE (latency, 220) << "at most 5 ms at 44.1 kHz";

    const std::vector<int> onsets { 8000, 30000, 52000 };
    const auto recording = triggertest::kicksAt (onsets, 72000);

    const auto played = playThroughAux (p, recording);
    ASSERT_GT (played.getMagnitude (0, played.getNumSamples()), 0.01f);
    EXPECT_EQ (played.getMagnitude (0, onsets[0] + latency - 20), 0.0f) << "nothing before the first hit";
    // The stack's sample begins at its first sample, so its onset is where the note sounds.
    for (const auto at : onsets)
        EXPECT_NEAR (firstSoundAfter (played, at + latency - 40), at + latency, 11) << at;

    // Switched off, the input plays nothing and the latency is gone.
    // The host's parameters stand in the instrument's own order.
    const auto& own = local.getParameters();
    const auto at = std::find_if (own.begin(), own.end(), [] (auto* param)
                                  { return dynamic_cast<juce::RangedAudioParameter*> (param)->getParameterID() == "trig"; });
    ASSERT_NE (at, own.end());
    p.getParameters()[(int) (at - own.begin())]->setValueNotifyingHost (0.0f);
    const auto silent = playThroughAux (p, recording);
    EXPECT_EQ (silent.getMagnitude (0, silent.getNumSamples()), 0.0f);
    pumpMessagesUntil ([&] { return p.getLatencySamples() == 0; }, 2000);
    EXPECT_EQ (p.getLatencySamples(), 0);
    p.releaseResources();
}

namespace
{
// The lag (samples, -range..range) at which `b` from `from` lines up best with `a` from 0 below
// 200 Hz over `length` samples, and the sign of that best correlation.
std::pair<int, float> lowEndLag (const juce::AudioBuffer<float>& a, int aFrom, const juce::AudioBuffer<float>& b, int from,
                                 int length, int range)
{
    const auto low = [&] (const juce::AudioBuffer<float>& x, int start)
    {
        std::vector<float> v ((size_t) length + 2 * (size_t) range, 0.0f);
        for (size_t i = 0; i < v.size(); ++i)
            if (const auto k = start - range + (int) i; k >= 0 && k < x.getNumSamples())
                v[i] = x.getSample (0, k);
        lowend::lowPassTwice (v);
        return v;
    };
    const auto la = low (a, aFrom), lb = low (b, from);
    auto best = 0.0;
    int bestLag = 0;
    for (int lag = -range; lag <= range; ++lag)
    {
        auto c = 0.0;
        for (int i = 0; i < length; ++i)
            c += (double) la[(size_t) (range + i)] * lb[(size_t) (range + i + lag)];
        if (std::abs (c) > std::abs (best))
        {
            best = c;
            bestLag = lag;
        }
    }
    return { bestLag, best < 0.0 ? -1.0f : 1.0f };
}
} // namespace

// The stack's sample is the recorded kick cut 0.5 ms late, upright or upside down: on its own
// the triggered stack lands its onset on each recorded onset with its low end 0.5 ms ahead.
// With the kick learned (and restored from the saved state) and ALIGN on, the triggered stack's
// low end lines up with the recording's, turned where it was upside down; the host's own note
// still plays the sample as it is.
TEST (HostRoad, Vst3AlignLinesTheTriggeredStacksLowEndUpWithTheLearnedKick)
{
    testaudio::TempFolder tmp;
    const std::vector<int> onsets { 8000, 30000, 52000 };
    const auto recording = triggertest::kicksAt (onsets, 90000);
    constexpr int cut = 22, noteAt = 75000;
    const auto kickLength = testaudio::fullKick (55.0, 0.6f).getNumSamples();

    for (const auto sign : { 1.0f, -1.0f })
    {
        SCOPED_TRACE (sign < 0 ? "upside down" : "upright");
        juce::AudioBuffer<float> sample (1, kickLength - cut); // the recording's first kick, cut
        sample.copyFrom (0, 0, recording, 0, onsets[0] + cut, sample.getNumSamples());
        sample.applyGain (sign);
        const auto file = tmp.file (sign < 0 ? "Under.wav" : "Over.wav");
        ASSERT_TRUE (testaudio::writeAudioFile (file, sample, 44100.0, 24));

        // LEARN on the producer's own instance, saved with its state.
        OrrinthProcessor local;
        ASSERT_TRUE (local.slots().loadSample (0, file));
        auto localLayout = local.getBusesLayout();
        localLayout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
        ASSERT_TRUE (local.setBusesLayout (localLayout));
        local.setParamValue ("trig", 1.0f);
        local.setRateAndBufferSizeDetails (44100.0, 512);
        local.prepareToPlay (44100.0, 512);
        juce::AudioBuffer<float> block (2, 512);
        for (int at = 0; at + 512 <= recording.getNumSamples(); at += 512)
        {
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, recording, 0, at, 512);
            if (at == 60416)
                local.learnTriggerKick();
            juce::MidiBuffer midi;
            local.processBlock (block, midi);
        }
        ASSERT_TRUE (pumpMessagesUntil ([&] { return local.trigger().hasTemplate() && local.history().undoName() == "LEARN"; }, 3000));
        local.releaseResources();

        for (const auto align : { false, true })
        {
            SCOPED_TRACE (align ? "ALIGN" : "without ALIGN");
            local.setParamValue ("trigalign", align ? 1.0f : 0.0f);
            auto plugin = runningWithAux (local);
            ASSERT_NE (plugin.instance, nullptr);
            auto& p = *plugin.instance;
            const auto latency = p.getLatencySamples();
            EXPECT_LE (latency, 220) << "no more latency than without ALIGN";

            const auto played = playThroughAux (p, recording, noteAt);
            for (const auto at : onsets)
            {
                const auto [lag, polarity] = lowEndLag (recording, at, played, at + latency, 1323, 66);
                if (align)
                {
                    EXPECT_NEAR (lag, 0, 11) << at;
                    EXPECT_EQ (polarity, 1.0f) << at;
                }
                else
                    EXPECT_NEAR (lag, -cut, 11) << at;
            }
            // The host's note plays the sample as it is, flipped or not by ALIGN.
            const auto [noteLag, notePolarity] = lowEndLag (sample, 0, played, noteAt, 1323, 66);
            EXPECT_NEAR (noteLag, 0, 2);
            EXPECT_EQ (notePolarity, 1.0f);
            p.releaseResources();
        }
    }
}
