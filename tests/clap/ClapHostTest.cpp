// The built Orrinth.clap opened and driven by a small CLAP host in this process, as a DAW does:
// what it declares, and that it sounds and keeps state exactly as the processor itself does.
#include "AudioThreadAudit.h"
#include "ClapTestHost.h"
#include "HostedPlugin.h"
#include "SlotTestSupport.h"
#include "TestAudio.h"

#include "clap/ClapParamIds.h"
#include "plugin/PluginProcessor.h"

#include <functional>
#include <set>
#include <thread>

namespace
{
// The build's own, or the installed one the package test names.
const std::string clapPath = bundleUnderTest ("ORRINTH_TEST_CLAP_BUNDLE", ORRINTH_CLAP_BUNDLE).toStdString();

clap_id idOf (const juce::String& stringId) { return clapadapter::paramIdOf (stringId.toStdString()); }

// A recipe with a sample in its first layer and a few settings away from their defaults.
juce::MemoryBlock recipeWithSample (const testaudio::TempFolder& tmp)
{
    OrrinthProcessor p;
    const bool loaded = p.slots().loadSample (0, slottest::writeKick (tmp.file ("Sub.wav"), 0.5, 44100.0, 1, 55.0));
    EXPECT_TRUE (loaded);
    p.setParamValue ("tune0", 3.0f);
    p.setParamValue ("dec0", 400.0f);
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}

void prepare (OrrinthProcessor& p, double rate, int block)
{
    auto stereo = p.getBusesLayout();
    stereo.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    p.setBusesLayout (stereo);
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
}

bool loadState (ClapInstanceUnderTest& clap, const void* data, size_t size)
{
    ClapStream stream;
    stream.bytes.assign (static_cast<const char*> (data), static_cast<const char*> (data) + size);
    return clap.extension<clap_plugin_state_t> (CLAP_EXT_STATE)->load (clap.plugin, stream.in());
}

std::vector<char> saveState (ClapInstanceUnderTest& clap)
{
    ClapStream stream;
    EXPECT_TRUE (clap.extension<clap_plugin_state_t> (CLAP_EXT_STATE)->save (clap.plugin, stream.out()));
    return stream.bytes;
}

// The recipe's files and blob, and the library, for tests that open instances with it.
struct RecipeRig
{
    testaudio::TempFolder tmp;
    const juce::MemoryBlock blob = recipeWithSample (tmp);
    ClapLibrary lib { clapPath };

    // A new instance with the recipe loaded, as a host reopening a project makes it.
    std::unique_ptr<ClapInstanceUnderTest> open() const
    {
        auto clap = std::make_unique<ClapInstanceUnderTest> (lib, ORRINTH_CLAP_ID);
        if (clap->plugin != nullptr)
        {
            EXPECT_TRUE (loadState (*clap, blob.getData(), blob.getSize()));
        }
        return clap;
    }
};

// The first sample at which two renders differ, or -1.
int firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        if (std::memcmp (&a[i], &b[i], sizeof (float)) != 0)
            return (int) i;
    return a.size() == b.size() ? -1 : (int) std::min (a.size(), b.size());
}

// One hit, and a parameter change somewhere in it, through both roads.
struct Hit
{
    uint32_t block;
    uint32_t time;
    int key;
    int velocity;
    enum Kind { clapNoteOn, clapNoteOff, midiNoteOn, midiNoteOff } kind;
};

struct Change
{
    uint32_t block = UINT32_MAX, time = 0;
    const char* id = "";
    double value = 0.0;
};

struct Render
{
    std::vector<float> left, right;
};

Render renderThroughClap (ClapInstanceUnderTest& clap, double rate, uint32_t blockSize, int blocks,
                          const std::vector<Hit>& hits, const Change& change)
{
    Render r;
    std::vector<float> left (blockSize), right (blockSize);
    EXPECT_TRUE (clap.activate (rate, blockSize));
    for (int b = 0; b < blocks; ++b)
    {
        ClapEvents events;
        for (const auto& h : hits)
            if (h.block == (uint32_t) b)
            {
                if (change.block == (uint32_t) b && change.time <= h.time && events.params.empty())
                    events.param (change.time, idOf (change.id), change.value);
                switch (h.kind)
                {
                    case Hit::clapNoteOn:  events.note (CLAP_EVENT_NOTE_ON, h.time, h.key, h.velocity / 127.0); break;
                    case Hit::clapNoteOff: events.note (CLAP_EVENT_NOTE_OFF, h.time, h.key, h.velocity / 127.0); break;
                    case Hit::midiNoteOn:  events.midi (h.time, 0x90, (uint8_t) h.key, (uint8_t) h.velocity); break;
                    case Hit::midiNoteOff: events.midi (h.time, 0x80, (uint8_t) h.key, (uint8_t) h.velocity); break;
                }
            }
        if (change.block == (uint32_t) b && events.params.empty())
            events.param (change.time, idOf (change.id), change.value);
        // Whatever the host's buffers held before, the instrument writes every sample.
        std::fill (left.begin(), left.end(), 7.0f);
        std::fill (right.begin(), right.end(), 7.0f);
        EXPECT_EQ (clap.process (blockSize, events, left.data(), right.data()), CLAP_PROCESS_CONTINUE);
        r.left.insert (r.left.end(), left.begin(), left.end());
        r.right.insert (r.right.end(), right.begin(), right.end());
    }
    clap.deactivate();
    return r;
}

Render renderDirectly (OrrinthProcessor& p, double rate, int blockSize, int blocks, const std::vector<Hit>& hits,
                       const Change& change)
{
    Render r;
    prepare (p, rate, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    const auto play = [&] (int from, int to, int b)
    {
        juce::MidiBuffer midi;
        for (const auto& h : hits)
            if (h.block == (uint32_t) b && (int) h.time >= from && (int) h.time < to)
            {
                const bool on = h.kind == Hit::clapNoteOn || h.kind == Hit::midiNoteOn;
                midi.addEvent (on ? juce::MidiMessage::noteOn (1, h.key, (juce::uint8) h.velocity)
                                  : juce::MidiMessage::noteOff (1, h.key, (juce::uint8) h.velocity),
                               (int) h.time - from);
            }
        juce::AudioBuffer<float> part (block.getArrayOfWritePointers(), 2, from, to - from);
        part.clear();
        p.processBlock (part, midi);
    };
    for (int b = 0; b < blocks; ++b)
    {
        if (change.block == (uint32_t) b)
        {
            play (0, (int) change.time, b);
            auto* param = dynamic_cast<juce::RangedAudioParameter*> (p.parameterTree().getParameter (change.id));
            param->setValueNotifyingHost (param->convertTo0to1 ((float) change.value));
            play ((int) change.time, blockSize, b);
        }
        else
            play (0, blockSize, b);
        r.left.insert (r.left.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
        r.right.insert (r.right.end(), block.getReadPointer (1), block.getReadPointer (1) + blockSize);
    }
    p.releaseResources();
    return r;
}

float peak (const std::vector<float>& v)
{
    float m = 0.0f;
    for (auto x : v)
        m = std::max (m, std::abs (x));
    return m;
}

// The recipe of three layers routed every way (loadRoutedLayers).
juce::MemoryBlock routedRecipe (const testaudio::TempFolder& tmp)
{
    OrrinthProcessor p;
    EXPECT_TRUE (slottest::loadRoutedLayers (p, tmp));
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}

// The slots' ports as a host that connected them hands them over, each channel filled with
// what the host's buffer held before; a test may spoil any of them.
struct SlotPorts
{
    explicit SlotPorts (uint32_t frames) : samples (2 * numSlots, std::vector<float> (frames, 7.0f))
    {
        for (size_t slot = 0; slot < (size_t) numSlots; ++slot)
        {
            pointers[2 * slot] = samples[2 * slot].data();
            pointers[2 * slot + 1] = samples[2 * slot + 1].data();
            buffers[slot].data32 = &pointers[2 * slot];
            buffers[slot].channel_count = 2;
        }
    }

    std::vector<std::vector<float>> samples; // slot 0 left, slot 0 right, slot 1 left, ...
    std::array<float*, 2 * numSlots> pointers {};
    std::vector<clap_audio_buffer_t> buffers = std::vector<clap_audio_buffer_t> (numSlots);
};

// One hit of the routed recipe through the CLAP, every channel the host gave (main left,
// main right, then each given port's two), the ports as `spoil` leaves them.
template <typename Spoil>
std::vector<std::vector<float>> playRouted (ClapInstanceUnderTest& clap, Spoil&& spoil)
{
    constexpr uint32_t block = 256;
    constexpr int blocks = 40;
    std::vector<std::vector<float>> out (2 + 2 * numSlots);
    std::vector<float> left (block), right (block);
    SlotPorts ports (block);
    clap.morePorts = ports.buffers;
    spoil (clap.morePorts, ports);
    EXPECT_TRUE (clap.activate (48000.0, block));
    for (int b = 0; b < blocks; ++b)
    {
        ClapEvents events;
        if (b == 0)
            events.note (CLAP_EVENT_NOTE_ON, 17, 36, 1.0);
        std::fill (left.begin(), left.end(), 7.0f);
        std::fill (right.begin(), right.end(), 7.0f);
        for (auto& channel : ports.samples)
            std::fill (channel.begin(), channel.end(), 7.0f);
        EXPECT_EQ (clap.process (block, events, left.data(), right.data()), CLAP_PROCESS_CONTINUE);
        out[0].insert (out[0].end(), left.begin(), left.end());
        out[1].insert (out[1].end(), right.begin(), right.end());
        for (size_t c = 0; c < ports.samples.size(); ++c)
            out[2 + c].insert (out[2 + c].end(), ports.samples[c].begin(), ports.samples[c].end());
    }
    clap.deactivate();
    return out;
}

// The same hit through the processor itself, every slot bus enabled when it offers them.
std::vector<std::vector<float>> playRoutedDirectly (const juce::MemoryBlock& blob, OrrinthProcessor::SlotBuses buses)
{
    constexpr int block = 256, blocks = 40;
    OrrinthProcessor p (buses);
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    auto layout = p.getBusesLayout();
    for (auto& set : layout.outputBuses)
        set = juce::AudioChannelSet::stereo();
    EXPECT_TRUE (p.setBusesLayout (layout));
    p.setRateAndBufferSizeDetails (48000.0, block);
    p.prepareToPlay (48000.0, block);
    juce::ScopedNoDenormals noDenormals;
    const auto channels = p.getTotalNumOutputChannels();
    std::vector<std::vector<float>> out ((size_t) channels);
    juce::AudioBuffer<float> buffer (channels, block);
    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 17);
        buffer.clear();
        p.processBlock (buffer, midi);
        for (int c = 0; c < channels; ++c)
            out[(size_t) c].insert (out[(size_t) c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + block);
    }
    p.releaseResources();
    return out;
}
} // namespace

TEST (ClapHost, DescriptorFactoryAndPortsDescribeTheInstrument)
{
    ClapLibrary lib (clapPath);
    ASSERT_NE (lib.factory, nullptr) << lib.error;
    EXPECT_TRUE (clap_version_is_compatible (lib.entry->clap_version));
    EXPECT_EQ (lib.entry->get_factory ("clap.some-other-factory"), nullptr);
    ASSERT_EQ (lib.factory->get_plugin_count (lib.factory), 1u);
    EXPECT_EQ (lib.factory->get_plugin_descriptor (lib.factory, 1), nullptr);

    const auto* d = lib.factory->get_plugin_descriptor (lib.factory, 0);
    ASSERT_NE (d, nullptr);
    EXPECT_STREQ (d->id, ORRINTH_CLAP_ID);
    EXPECT_STREQ (d->name, "Orrinth");
    EXPECT_STREQ (d->vendor, "Harrowmill");
    EXPECT_STREQ (d->url, "https://harrowmill.audio");
    EXPECT_STREQ (d->version, ORRINTH_VERSION);
    std::vector<std::string> features;
    for (auto** f = d->features; f != nullptr && *f != nullptr; ++f)
        features.emplace_back (*f);
    EXPECT_EQ (features, (std::vector<std::string> { "instrument", "drum", "sampler", "stereo" }));

    EXPECT_EQ (ClapInstanceUnderTest (lib, "com.example.other").plugin, nullptr);
    ClapInstanceUnderTest clap (lib, d->id);
    ASSERT_NE (clap.plugin, nullptr);
    EXPECT_EQ (clap.plugin->desc, d);

    const auto* audio = clap.extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE (audio, nullptr);
    // The trigger's stereo input, not the main port: the instrument plays without it.
    ASSERT_EQ (audio->count (clap.plugin, true), 1u);
    clap_audio_port_info_t input {};
    ASSERT_TRUE (audio->get (clap.plugin, 0, true, &input));
    EXPECT_STREQ (input.name, "Trigger");
    EXPECT_EQ (input.flags, 0u);
    EXPECT_EQ (input.channel_count, 2u);
    EXPECT_FALSE (audio->get (clap.plugin, 1, true, &input));
    // The main stereo output, then one stereo output per slot named after it.
    ASSERT_EQ (audio->count (clap.plugin, false), 1u + numSlots);
    clap_audio_port_info_t port {};
    ASSERT_TRUE (audio->get (clap.plugin, 0, false, &port));
    EXPECT_EQ (port.channel_count, 2u);
    EXPECT_EQ (port.flags & CLAP_AUDIO_PORT_IS_MAIN, (uint32_t) CLAP_AUDIO_PORT_IS_MAIN);
    EXPECT_STREQ (port.port_type, CLAP_PORT_STEREO);
    std::set<clap_id> portIds { port.id };
    for (uint32_t slot = 0; slot < numSlots; ++slot)
    {
        clap_audio_port_info_t own {};
        ASSERT_TRUE (audio->get (clap.plugin, 1 + slot, false, &own));
        EXPECT_STREQ (own.name, slotSpecs[slot].name);
        EXPECT_EQ (own.flags, 0u);
        EXPECT_EQ (own.channel_count, 2u);
        EXPECT_STREQ (own.port_type, CLAP_PORT_STEREO);
        EXPECT_EQ (own.in_place_pair, CLAP_INVALID_ID);
        portIds.insert (own.id);
    }
    EXPECT_EQ (portIds.size(), 1u + numSlots);
    EXPECT_FALSE (audio->get (clap.plugin, 1 + numSlots, false, &port));

    const auto* notes = clap.extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS);
    ASSERT_NE (notes, nullptr);
    EXPECT_EQ (notes->count (clap.plugin, false), 0u);
    ASSERT_EQ (notes->count (clap.plugin, true), 1u);
    clap_note_port_info_t notePort {};
    ASSERT_TRUE (notes->get (clap.plugin, 0, true, &notePort));
    EXPECT_EQ (notePort.supported_dialects, (uint32_t) (CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI));

    const auto* latency = clap.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
    ASSERT_NE (latency, nullptr);
    // A new instance plays the clean engine: its safety limiter looks ahead.
    EXPECT_EQ (latency->get (clap.plugin), (uint32_t) Engine::latencyOf (EngineKind::clean));
    EXPECT_NE (clap.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS), nullptr);
    EXPECT_NE (clap.extension<clap_plugin_state_t> (CLAP_EXT_STATE), nullptr);
    EXPECT_NE (clap.extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT), nullptr);
    // The window needs the host's timer to run it; this host has none.
    const auto* gui = clap.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);
    EXPECT_FALSE (gui->is_api_supported (clap.plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->create (clap.plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_EQ (clap.extension<void> ("clap.some-other-extension"), nullptr);
}

// Every rate and block size a host may choose, a zero-frame block among them (which still
// carries its parameter change); without samples the output is silence, every sample written.
TEST (ClapHost, ActivatesAtEveryRateAndBlockSizeAndTakesAZeroFrameBlock)
{
    ClapLibrary lib (clapPath);
    ClapInstanceUnderTest clap (lib, ORRINTH_CLAP_ID);
    ASSERT_NE (clap.plugin, nullptr);
    const auto* params = clap.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const uint32_t block : { 1u, 64u, 441u, 4096u })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (block));
            ASSERT_TRUE (clap.activate (rate, block));
            std::vector<float> left (block, 7.0f), right (block, 7.0f);
            ClapEvents notes;
            notes.note (CLAP_EVENT_NOTE_ON, 0, 36, 1.0);
            EXPECT_EQ (clap.process (block, notes, left.data(), right.data()), CLAP_PROCESS_CONTINUE);
            EXPECT_EQ (peak (left), 0.0f);
            EXPECT_EQ (peak (right), 0.0f);

            ClapEvents change;
            change.param (0, idOf ("master"), 0.5);
            EXPECT_EQ (clap.process (0, change, left.data(), right.data()), CLAP_PROCESS_CONTINUE);
            double master = 0.0;
            ASSERT_TRUE (params->get_value (clap.plugin, idOf ("master"), &master));
            EXPECT_NEAR (master, 0.5, 1e-6);
            clap.plugin->reset (clap.plugin);
            clap.deactivate();
        }
}

// Notes in both dialects at their offsets sound exactly as the processor plays the same MIDI.
TEST (ClapHost, NotesPlayBitForBitAsTheProcessorPlaysTheSameMidi)
{
    const RecipeRig rig;
    const std::vector<Hit> hits {
        { 0, 17, 36, 127, Hit::clapNoteOn }, { 0, 200, 36, 0, Hit::clapNoteOff },
        { 5, 3, 38, 64, Hit::midiNoteOn },   { 5, 250, 38, 0, Hit::midiNoteOff },
        { 9, 0, 36, 100, Hit::clapNoteOn },  { 9, 255, 40, 30, Hit::midiNoteOn },
    };
    for (const double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const auto clap = rig.open();
        ASSERT_NE (clap->plugin, nullptr);
        const auto played = renderThroughClap (*clap, rate, 256, 40, hits, {});
        OrrinthProcessor direct;
        direct.setStateInformation (rig.blob.getData(), (int) rig.blob.getSize());
        juce::ScopedNoDenormals noDenormals; // as the adapter's process runs, as a host's audio thread does
        const auto reference = renderDirectly (direct, rate, 256, 40, hits, {});
        ASSERT_GT (peak (reference.left), 0.01f);
        EXPECT_EQ (firstDifference (played.left, reference.left), -1);
        EXPECT_EQ (firstDifference (played.right, reference.right), -1);
    }
}

// A kick recording on the trigger's input plays the stack as the processor plays it from the
// same input on its trigger bus, sample for sample; a host that gives no input plays silence.
TEST (ClapHost, TheTriggerInputPlaysTheStackAsTheProcessorDoes)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor local;
    ASSERT_TRUE (local.slots().loadSample (0, slottest::writeKick (tmp.file ("Sub.wav"), 0.3, 44100.0, 1, 50.0)));
    local.setParamValue ("trig", 1.0f);
    juce::MemoryBlock blob;
    local.getStateInformation (blob);

    constexpr int block = 512, blocks = 40;
    juce::AudioBuffer<float> recording (1, block * blocks);
    recording.clear();
    auto kick = testaudio::fullKick (55.0, 0.6f);
    for (const auto at : { 3000, 12000 })
        recording.addFrom (0, at, kick, 0, 0, std::min (kick.getNumSamples(), recording.getNumSamples() - at));

    for (const bool given : { true, false })
    {
        SCOPED_TRACE (given ? "input given" : "no input");
        ClapLibrary lib (clapPath);
        ClapInstanceUnderTest clap (lib, ORRINTH_CLAP_ID);
        ASSERT_NE (clap.plugin, nullptr);
        ASSERT_TRUE (loadState (clap, blob.getData(), blob.getSize()));
        ASSERT_TRUE (clap.activate (44100.0, block));
        OrrinthProcessor direct;
        direct.setStateInformation (blob.getData(), (int) blob.getSize());
        auto layout = direct.getBusesLayout();
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
        ASSERT_TRUE (direct.setBusesLayout (layout));
        direct.setRateAndBufferSizeDetails (44100.0, block); // as a host does before it prepares
        direct.prepareToPlay (44100.0, block);

        std::vector<float> left (block), right (block), in (block);
        std::vector<float> played, reference;
        juce::ScopedNoDenormals noDenormals;
        for (int b = 0; b < blocks; ++b)
        {
            std::copy_n (recording.getReadPointer (0, b * block), block, in.data());
            float* inChannels[] { in.data(), in.data() };
            clap.inputs.clear();
            if (given)
                clap.inputs.push_back ({ inChannels, nullptr, 2, 0, 0 });
            ClapEvents none;
            ASSERT_EQ (clap.process (block, none, left.data(), right.data()), CLAP_PROCESS_CONTINUE);

            juce::AudioBuffer<float> buffer (2, block);
            for (int c = 0; c < 2; ++c)
                if (given)
                    buffer.copyFrom (c, 0, in.data(), block);
                else
                    buffer.clear (c, 0, block);
            juce::MidiBuffer midi;
            direct.processBlock (buffer, midi);
            played.insert (played.end(), left.begin(), left.end());
            played.insert (played.end(), right.begin(), right.end());
            reference.insert (reference.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
            reference.insert (reference.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + block);
        }
        EXPECT_EQ (firstDifference (played, reference), -1);
        if (given)
            EXPECT_GT (peak (played), 0.01f) << "the hits played the stack";
        else
            EXPECT_EQ (peak (played), 0.0f);
        clap.deactivate();
    }
}

// The engine's switch moves the latency (the clean engine's limiter looks ahead): an inactive
// instance tells the host's latency extension, an active one asks for a restart, as a host
// reads the latency only between activations.
TEST (ClapHost, ALatencyChangeIsToldToTheHost)
{
    ClapLibrary lib (clapPath);
    HostOffers offers;
    offers.latency = true;
    ClapInstanceUnderTest clap (lib, ORRINTH_CLAP_ID, offers);
    ASSERT_NE (clap.plugin, nullptr);
    const auto* params = clap.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    const auto* latency = clap.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
    ASSERT_EQ (latency->get (clap.plugin), (uint32_t) Engine::latencyOf (EngineKind::clean));

    ClapEvents designed;
    designed.param (0, idOf ("engine"), 0.0);
    params->flush (clap.plugin, designed.list(), clap.outputs());
    EXPECT_EQ (latency->get (clap.plugin), 0u);
    EXPECT_EQ (clap.latencyChanges, 1);
    EXPECT_EQ (clap.restartsAsked, 0);

    ASSERT_TRUE (clap.activate (48000.0, 256));
    std::vector<float> left (256), right (256);
    ClapEvents clean;
    clean.param (10, idOf ("engine"), 1.0);
    EXPECT_EQ (clap.process (256, clean, left.data(), right.data()), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ (clap.restartsAsked, 1);
    EXPECT_EQ (clap.latencyChanges, 1);
    clap.deactivate();
    EXPECT_EQ (latency->get (clap.plugin), (uint32_t) Engine::latencyOf (EngineKind::clean));
}

// A change in the middle of a block lands on its own sample: before it the block sounds as
// without it, from it on as the processor sounds with the change made right there.
TEST (ClapHost, ParameterChangeInsideABlockTakesEffectAtItsSample)
{
    const RecipeRig rig;
    const std::vector<Hit> hits { { 0, 10, 36, 127, Hit::clapNoteOn } };
    const Change change { 2, 100, "master", 0.3 };
    constexpr uint32_t block = 256;

    const auto changed = rig.open(), unchanged = rig.open();
    ASSERT_NE (changed->plugin, nullptr);
    const auto with = renderThroughClap (*changed, 48000.0, block, 8, hits, change);
    const auto without = renderThroughClap (*unchanged, 48000.0, block, 8, hits, {});
    EXPECT_EQ (firstDifference (with.left, without.left), (int) (2 * block + 100));

    OrrinthProcessor direct;
    direct.setStateInformation (rig.blob.getData(), (int) rig.blob.getSize());
    juce::ScopedNoDenormals noDenormals;
    const auto reference = renderDirectly (direct, 48000.0, (int) block, 8, hits, change);
    EXPECT_EQ (firstDifference (with.left, reference.left), -1);
    EXPECT_EQ (firstDifference (with.right, reference.right), -1);
}

// Every parameter in host order under the id its string ID gives, with the processor's own
// range, default, flags and texts.
TEST (ClapHost, ParametersCarryStableIdsRangesAndTextsInHostOrder)
{
    ClapLibrary lib (clapPath);
    ClapInstanceUnderTest clap (lib, ORRINTH_CLAP_ID);
    ASSERT_NE (clap.plugin, nullptr);
    const auto* params = clap.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    OrrinthProcessor own;
    const auto& list = own.getParameters();
    ASSERT_EQ (params->count (clap.plugin), (uint32_t) list.size());
    // The id is the string ID's hash, never its place in the list: a saved lane keeps pointing
    // at the same setting whatever is added later.
    EXPECT_EQ (idOf ("master"), 3398287155u);

    std::set<clap_id> ids;
    for (int i = 0; i < list.size(); ++i)
    {
        const auto& p = *dynamic_cast<juce::RangedAudioParameter*> (list[i]);
        SCOPED_TRACE (p.getParameterID());
        clap_param_info_t info {};
        ASSERT_TRUE (params->get_info (clap.plugin, (uint32_t) i, &info));
        EXPECT_EQ (info.id, idOf (p.getParameterID()));
        EXPECT_NE (info.id, CLAP_INVALID_ID);
        ids.insert (info.id);
        EXPECT_EQ (juce::String (info.name), p.getName (256));
        EXPECT_EQ (info.min_value, (double) p.getNormalisableRange().start);
        EXPECT_EQ (info.max_value, (double) p.getNormalisableRange().end);
        EXPECT_EQ (info.default_value, (double) p.convertFrom0to1 (p.getDefaultValue()));
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, p.isBoolean());
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0, p.isAutomatable());
        char text[256] {};
        ASSERT_TRUE (params->value_to_text (clap.plugin, info.id, info.default_value, text, sizeof (text)));
        EXPECT_EQ (juce::String::fromUTF8 (text), p.getText (p.getDefaultValue(), 255));
    }
    EXPECT_EQ (ids.size(), (size_t) list.size());
    EXPECT_FALSE (params->get_info (clap.plugin, (uint32_t) list.size(), nullptr));

    // A few by name: flags, and a value through its text and back where the parameter reads
    // its own text (master's percent and the reverse switch's words read back as the
    // processor's parameters read them, for every format alike).
    struct Case
    {
        const char* id;
        bool stepped, automatable;
        double value;
        bool readsItsText;
    };
    for (const auto& c : { Case { "master", false, true, 0.55, false }, Case { "tune0", false, true, -7.0, true },
                           Case { "mute1", true, true, 1.0, true }, Case { "rev0", true, false, 1.0, false },
                           Case { "strt2", false, false, 12.5, true }, Case { "root", false, true, 45.0, true } })
    {
        SCOPED_TRACE (c.id);
        clap_param_info_t info {};
        for (uint32_t i = 0; i < params->count (clap.plugin); ++i)
            if (params->get_info (clap.plugin, i, &info) && info.id == idOf (c.id))
                break;
        ASSERT_EQ (info.id, idOf (c.id));
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, c.stepped);
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0, c.automatable);

        char text[256] {};
        ASSERT_TRUE (params->value_to_text (clap.plugin, info.id, c.value, text, sizeof (text)));
        double back = -1000.0;
        ASSERT_TRUE (params->text_to_value (clap.plugin, info.id, text, &back)) << text;
        if (c.readsItsText)
        {
            EXPECT_NEAR (back, c.value, 1e-3) << text;
        }

        // The value set by the host outside a block (flush) is the one it reads back.
        ClapEvents set;
        set.param (0, info.id, c.value);
        params->flush (clap.plugin, set.list(), nullptr);
        double now = -1000.0;
        ASSERT_TRUE (params->get_value (clap.plugin, info.id, &now));
        EXPECT_NEAR (now, c.value, 1e-4);
    }
    double none = 0.0;
    EXPECT_FALSE (params->get_value (clap.plugin, CLAP_INVALID_ID, &none));
}

// The state a CLAP host keeps is the processor's own host blob, byte for byte; a stream that
// breaks off, ends early or holds something else is refused with the recipe as it was.
TEST (ClapHost, StateIsTheProcessorsBlobAndADamagedOneLeavesTheRecipe)
{
    const RecipeRig rig;
    const auto clap = rig.open();
    ASSERT_NE (clap->plugin, nullptr);
    const auto saved = saveState (*clap);

    OrrinthProcessor direct;
    direct.setStateInformation (rig.blob.getData(), (int) rig.blob.getSize());
    juce::MemoryBlock expected;
    direct.getStateInformation (expected);
    ASSERT_EQ (saved.size(), expected.getSize());
    EXPECT_EQ (std::memcmp (saved.data(), expected.getData(), saved.size()), 0);

    // Through a second instance and back out: still the same bytes.
    ClapInstanceUnderTest second (rig.lib, ORRINTH_CLAP_ID);
    ASSERT_TRUE (loadState (second, saved.data(), saved.size()));
    EXPECT_EQ (saveState (second), saved);

    const std::vector<char> garbage (300, 'x');
    for (const auto& [name, bytes, failAfter] :
         { std::tuple { "cut in half", std::vector<char> (saved.begin(), saved.begin() + (long) saved.size() / 2), SIZE_MAX },
           std::tuple { "read error", saved, saved.size() / 3 },
           std::tuple { "not a recipe", garbage, SIZE_MAX },
           std::tuple { "empty", std::vector<char>(), SIZE_MAX } })
    {
        SCOPED_TRACE (name);
        ClapStream stream;
        stream.bytes = bytes;
        stream.failAfter = failAfter;
        const auto fresh = rig.open();
        EXPECT_FALSE (fresh->extension<clap_plugin_state_t> (CLAP_EXT_STATE)->load (fresh->plugin, stream.in()));
        EXPECT_EQ (saveState (*fresh), saved);
    }
}

// The host's audio thread through the adapter, every slot's port given: notes in both
// dialects and changes inside blocks (a layer's route among them) without one allocation,
// counted across the library's boundary; blocks of notes alone take no lock either. (A change reaches the framework's parameter listeners, which hold the
// parameter's own listener lock for the call, as they do for every format.)
TEST (ClapHost, ProcessAllocatesNothingAndNotesTakeNoLock)
{
    const RecipeRig rig;
    const auto instance = rig.open();
    ASSERT_NE (instance->plugin, nullptr);
    auto& clap = *instance;
    constexpr uint32_t block = 512;
    ASSERT_TRUE (clap.activate (48000.0, block));

    std::vector<ClapEvents> notes (20), changes (20);
    for (size_t b = 0; b < notes.size(); ++b)
        for (auto* events : { &notes[b], &changes[b] })
        {
            events->note (CLAP_EVENT_NOTE_ON, 5, 36, 0.3 + 0.01 * (double) b);
            if (events == &changes[b])
                events->param (100, idOf ("master"), 0.2 + 0.02 * (double) b);
            events->midi (300, 0x90, 38, (uint8_t) (20 + b));
            if (events == &changes[b])
            {
                events->param (200, idOf ("out0"), (double) (b % 3)); // MAIN, OWN, BOTH in turn
                events->param (400, idOf ("tune0"), (double) b * 0.5);
            }
            events->note (CLAP_EVENT_NOTE_OFF, 450, 36, 0.0);
        }
    std::vector<float> left (block), right (block);
    // Every slot's port connected, as a host that took them all gives them.
    SlotPorts ports (block);
    clap.morePorts = ports.buffers;
    const auto* params = clap.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);

    audit::Counts ofNotes, ofChanges, heard;
    float loudest = 0.0f;
    std::thread audio ([&]
    {
        const auto run = [&] (std::vector<ClapEvents>& blocks)
        {
            const audit::Scope scope;
            for (auto& events : blocks)
            {
                clap.process (block, events, left.data(), right.data());
                loudest = std::max (loudest, std::abs (left[10]));
            }
            return scope.counts();
        };
        ofNotes = run (notes);
        ofChanges = run (changes);
        // The counters hear the library: its text conversion builds strings.
        const audit::Scope scope;
        char text[64];
        params->value_to_text (clap.plugin, idOf ("master"), 0.5, text, sizeof (text));
        heard = scope.counts();
    });
    audio.join();
    EXPECT_GE (heard.allocations, 1);
    EXPECT_EQ (ofNotes.allocations, 0);
    EXPECT_EQ (ofNotes.lockCalls, 0);
    EXPECT_EQ (ofChanges.allocations, 0);
    EXPECT_GT (loudest, 0.0f);
}

// A layer routed OWN is heard on its slot's port alone, one on BOTH on its port and in the
// main mix; the other ports are silent, and every channel is what the processor itself plays
// with the same recipe and every bus on.
TEST (ClapHost, ARoutedLayerPlaysOnItsSlotsPortAsTheProcessorPlaysIt)
{
    testaudio::TempFolder tmp;
    const auto blob = routedRecipe (tmp);
    ClapLibrary lib (clapPath);
    ClapInstanceUnderTest clap (lib, ORRINTH_CLAP_ID);
    ASSERT_NE (clap.plugin, nullptr);
    ASSERT_TRUE (loadState (clap, blob.getData(), blob.getSize()));
    const auto played = playRouted (clap, [] (auto&, auto&) {});
    const auto reference = playRoutedDirectly (blob, OrrinthProcessor::SlotBuses::offered);
    ASSERT_EQ (reference.size(), played.size());
    for (size_t c = 0; c < played.size(); ++c)
        EXPECT_EQ (firstDifference (played[c], reference[c]), -1) << "channel " << c;
    EXPECT_GT (peak (played[0]), 0.01f);
    for (int slot = 0; slot < numSlots; ++slot)
        EXPECT_EQ (peak (played[2 + 2 * (size_t) slot]) > 0.0f, slot == 1 || slot == 2) << slotSpecs[(size_t) slot].name;

    // Not in the main mix: the main and the Core's port together are the main with every layer.
    const auto allInMain = playRoutedDirectly (blob, OrrinthProcessor::SlotBuses::none);
    double difference = 0;
    for (size_t i = 0; i < played[0].size(); ++i)
        difference += std::abs (allInMain[0][i] - played[0][i] - played[2 + 2][i]);
    EXPECT_LT (difference, 1e-3);
}

// A host that gives the main port alone, or ports without buffers, with one channel or with a
// null channel, hears every layer in the main mix, as the processor plays it without outputs
// of the slots, and the channels it did give are silence; a host that gives only the first
// ports hears those as every port given would.
TEST (ClapHost, PortsGivenShortLeaveTheirLayersInTheMain)
{
    testaudio::TempFolder tmp;
    const auto blob = routedRecipe (tmp);
    ClapLibrary lib (clapPath);
    const auto allInMain = playRoutedDirectly (blob, OrrinthProcessor::SlotBuses::none);
    const auto everyPort = playRoutedDirectly (blob, OrrinthProcessor::SlotBuses::offered);
    using Ports = std::vector<clap_audio_buffer_t>;
    struct Case
    {
        const char* name;
        std::function<void (Ports&, SlotPorts&)> spoil;
        bool leftChannelsGiven; // the host handed over each port's first channel
    };
    const Case cases[] {
        { "the main port alone", [] (Ports& p, SlotPorts&) { p.clear(); }, false },
        { "ports without buffers", [] (Ports& p, SlotPorts&) { for (auto& b : p) b.data32 = nullptr; }, false },
        { "ports of one channel", [] (Ports& p, SlotPorts&) { for (auto& b : p) b.channel_count = 1; }, true },
        { "a null right channel", [] (Ports&, SlotPorts& s) { for (size_t c = 1; c < s.pointers.size(); c += 2) s.pointers[c] = nullptr; }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ClapInstanceUnderTest clap (lib, ORRINTH_CLAP_ID);
        ASSERT_NE (clap.plugin, nullptr);
        ASSERT_TRUE (loadState (clap, blob.getData(), blob.getSize()));
        const auto played = playRouted (clap, c.spoil);
        EXPECT_EQ (firstDifference (played[0], allInMain[0]), -1);
        EXPECT_EQ (firstDifference (played[1], allInMain[1]), -1);
        for (size_t channel = 2; c.leftChannelsGiven && channel < played.size(); channel += 2)
            EXPECT_EQ (peak (played[channel]), 0.0f) << "channel " << channel;
    }

    ClapInstanceUnderTest clap (lib, ORRINTH_CLAP_ID);
    ASSERT_NE (clap.plugin, nullptr);
    ASSERT_TRUE (loadState (clap, blob.getData(), blob.getSize()));
    const auto played = playRouted (clap, [] (Ports& p, SlotPorts&) { p.resize (3); });
    for (size_t c = 0; c < 2 + 2 * 3; ++c)
        EXPECT_EQ (firstDifference (played[c], everyPort[c]), -1) << "channel " << c;
}
