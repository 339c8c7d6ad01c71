// Every layer on its own output: the processor's slot buses, the `out` route per slot, and a
// host that enables only some buses or changes the layout between blocks.
#include "EngineFixtures.h"
#include "HostPlayback.h"
#include "params/SlotRoute.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace
{
constexpr int total = 30000;
constexpr int block = 500;
using Buses = OrrinthProcessor::SlotBuses;

// Three layers (a decaying stereo kick, a constant with a decay, a kick through the stereo
// effect chain), hit five times with retriggers so tails sound on every output too.
void loadStack (OrrinthProcessor& proc)
{
    proc.setActiveSlots (3);
    placeSample (proc, 0, testaudioLikeKick(), 44100.0);
    placeSample (proc, 1, constant (2, 30000, 0.3f), 44100.0);
    placeSample (proc, 2, testaudioLikeKick(), 48000.0);
    proc.setParamValue ("dec1", 300.0f);
    proc.setParamValue ("hp2", 80.0f);
    proc.setParamValue ("eqlo2", 3.0f);
}

const juce::Array<cli::Note> hits = []
{
    juce::Array<cli::Note> notes;
    for (const auto& [sample, velocity] : { std::pair { 100, 127 }, { 777, 90 }, { 5000, 64 }, { 5001, 127 }, { 20000, 30 } })
        notes.add ({ sample, juce::MidiMessage::noteOn (1, 36, (juce::uint8) velocity) });
    return notes;
}();

// The stack as today's instrument plays it into its one output, with only the layers in
// `heard` (the strips' SOLO): a layer's samples in the main mix, alone or without it.
juce::AudioBuffer<float> reference (int mainChannels, std::uint32_t heard = 0)
{
    OrrinthProcessor proc;
    loadStack (proc);
    for (int slot = 0; slot < 3; ++slot)
        proc.engine().layerSolo().set (slot, ((heard >> slot) & 1u) != 0);
    return cli::playThrough (proc, hits, total, block, mainChannels, 44100.0);
}

void expectChannelEqual (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB,
                         const juce::String& what)
{
    for (int i = 0; i < total; ++i)
        ASSERT_EQ (a.getSample (channelA, i), b.getSample (channelB, i)) << what << " at " << i;
}

void expectSilent (const juce::AudioBuffer<float>& b, int channel, const juce::String& what)
{
    EXPECT_EQ (b.getMagnitude (channel, 0, total), 0.0f) << what;
}
} // namespace

// The Core routed MAIN, OWN and BOTH with every slot bus on, beside a stereo and a mono main
// output: the main mix holds it or not, its bus holds it or not, sample for sample what the
// instrument plays of it in its one output today; every other bus stays silent.
TEST (SlotOutputs, EachRouteSendsTheLayerWhereItSays)
{
    for (const auto mainChannels : { 2, 1 })
    {
        const auto full = reference (mainChannels), withoutCore = reference (mainChannels, 0b101u);
        const auto coreStereo = reference (2, 0b010u), coreAsMain = reference (mainChannels, 0b010u);
        for (const auto route : { SlotRoute::main, SlotRoute::own, SlotRoute::both })
        {
            const auto what = juce::String (slotRouteNames[(size_t) route]) + ", main of " + juce::String (mainChannels) + " ch";
            OrrinthProcessor proc (Buses::offered);
            loadStack (proc);
            proc.setParamValue ("out1", (float) route);
            const auto out = cli::playThrough (proc, hits, total, block, mainChannels, 44100.0, {}, 0x3FFu);
            ASSERT_EQ (out.getNumChannels(), mainChannels + 2 * numSlots) << what;

            const auto& main = route == SlotRoute::own ? withoutCore : full;
            for (int c = 0; c < mainChannels; ++c)
                expectChannelEqual (out, c, main, c, what + ": main");
            const auto coreBus = mainChannels + 2;
            if (route == SlotRoute::main)
                expectSilent (out, coreBus, what + ": CORE's bus");
            // On its own, the layer plays in stereo; beside a mono main mix, its mono samples on both channels.
            for (int c = 0; c < 2; ++c)
                if (route == SlotRoute::own)
                    expectChannelEqual (out, coreBus + c, coreStereo, c, what + ": CORE's bus");
                else if (route == SlotRoute::both)
                    expectChannelEqual (out, coreBus + c, coreAsMain, mainChannels == 2 ? c : 0, what + ": CORE's bus");
            for (int slot = 0; slot < numSlots; ++slot)
                if (slot != 1)
                    for (int c = 0; c < 2; ++c)
                        expectSilent (out, mainChannels + 2 * slot + c, what + ": " + slotSpecs[(size_t) slot].name + "'s bus");
        }
    }
}

// On the clean engine a layer on its own output takes MASTER's glide and the safety limiter's
// look-ahead with the main mix: under the ceiling, the Core alone on its bus is sample for
// sample the Core alone in the main mix, MASTER moving in the middle of the hits.
TEST (SlotOutputs, OnTheCleanEngineAnOwnOutputKeepsTheMainMixsLevelAndTime)
{
    const auto play = [] (SlotRoute route, std::uint32_t heard)
    {
        OrrinthProcessor proc (Buses::offered);
        loadStack (proc);
        proc.startNewRecipe();
        proc.setParamValue ("master", 0.3f);
        proc.setParamValue ("out1", (float) route);
        for (int slot = 0; slot < 3; ++slot)
            proc.engine().layerSolo().set (slot, ((heard >> slot) & 1u) != 0);
        juce::Array<cli::Note> notes = hits;
        return cli::playThrough (proc, notes, total, block, 2, 44100.0, { { "master", 6000, 0.15f } }, 0x3FFu);
    };
    const auto own = play (SlotRoute::own, 0), alone = play (SlotRoute::main, 0b010u);
    ASSERT_GT (alone.getMagnitude (0, 0, total), 0.01f);
    for (int c = 0; c < 2; ++c)
        expectChannelEqual (own, 2 + 2 + c, alone, c, "CORE's bus");
}

// A host that enables only the SPARK bus: SPARK plays there alone, and the Core, routed OWN
// to a bus the host left off, is heard in the main mix rather than nowhere. With every slot
// on MAIN, enabled buses change nothing of the main mix and stay silent.
TEST (SlotOutputs, ABusLeftOffKeepsItsLayerInTheMainMix)
{
    OrrinthProcessor proc (Buses::offered);
    loadStack (proc);
    proc.setParamValue ("out1", 1.0f);
    proc.setParamValue ("out2", 1.0f);
    const auto out = cli::playThrough (proc, hits, total, block, 2, 44100.0, {}, 1u << 2);
    ASSERT_EQ (out.getNumChannels(), 4);
    const auto main = reference (2, 0b011u), spark = reference (2, 0b100u);
    for (int c = 0; c < 2; ++c)
    {
        expectChannelEqual (out, c, main, c, "main");
        expectChannelEqual (out, 2 + c, spark, c, "SPARK's bus");
    }

    OrrinthProcessor allMain (Buses::offered);
    loadStack (allMain);
    const auto plain = cli::playThrough (allMain, hits, total, block, 2, 44100.0, {}, 0x3FFu);
    const auto full = reference (2);
    for (int c = 0; c < 2; ++c)
        expectChannelEqual (plain, c, full, c, "every slot on MAIN");
    EXPECT_EQ (plain.getNumChannels(), 22);
    for (int c = 2; c < 22; ++c)
        expectSilent (plain, c, "bus channel " + juce::String (c));
}

// The layout changes between blocks (every bus, none, two, a buffer holding fewer channels
// than the layout says, one): every layer is heard somewhere in every block, so the main mix
// and the buses together are the whole stack. A buffer without channels is passed over.
TEST (SlotOutputs, LayoutChangesWhilePlayingLoseNothing)
{
    OrrinthProcessor proc (Buses::offered);
    loadStack (proc);
    for (int slot = 0; slot < 3; ++slot)
        proc.setParamValue ("out" + juce::String (slot), 1.0f);
    const auto full = reference (2);

    struct Layout
    {
        std::uint32_t busesOn;
        int bufferChannels; // -1: as many as the layout has
    };
    const Layout layouts[] { { 0x3FFu, -1 }, { 0u, -1 }, { 0b101u, -1 }, { 0x3FFu, 2 }, { 0b010u, -1 }, { 0x3FFu, 3 } };
    proc.prepareToPlay (44100.0, block);
    juce::AudioBuffer<float> heard (2, total);
    heard.clear();
    int next = 0;
    for (int pos = 0, b = 0; pos < total; pos += block, ++b)
    {
        const auto& layout = layouts[(size_t) b % std::size (layouts)];
        auto buses = proc.getBusesLayout();
        for (int bus = 1; bus < buses.outputBuses.size(); ++bus)
            buses.outputBuses.getReference (bus) = ((layout.busesOn >> (bus - 1)) & 1u) != 0 ? juce::AudioChannelSet::stereo()
                                                                                            : juce::AudioChannelSet::disabled();
        ASSERT_TRUE (proc.setBusesLayout (buses));
        const auto channels = layout.bufferChannels >= 0 ? layout.bufferChannels : proc.getTotalNumOutputChannels();
        juce::AudioBuffer<float> buffer (channels, block);
        juce::MidiBuffer midi;
        for (; next < hits.size() && hits[next].sample < pos + block; ++next)
            midi.addEvent (hits[next].message, (int) hits[next].sample - pos);
        proc.processBlock (buffer, midi);
        for (int c = 0; c < channels; ++c)
            heard.addFrom (c % 2, pos, buffer, c, 0, block);
    }
    for (int i = 0; i < total; ++i)
        for (int c = 0; c < 2; ++c)
            ASSERT_NEAR (heard.getSample (c, i), full.getSample (c, i), 1e-6f) << "ch " << c << " at " << i;

    juce::AudioBuffer<float> none (0, block);
    juce::MidiBuffer midi;
    proc.processBlock (none, midi);
}

TEST (SlotOutputs, TheOutParameterDefaultsToMainAndReadsItsWords)
{
    OrrinthProcessor proc;
    for (int slot = 0; slot < numSlots; ++slot)
    {
        auto* p = proc.parameterTree().getParameter ("out" + juce::String (slot));
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getCurrentValueAsText(), "MAIN");
        EXPECT_EQ (proc.param (SlotKey::out, slot), 0.0f);
    }
    for (const auto& [value, route] : { std::pair { 0.0f, SlotRoute::main }, { 1.0f, SlotRoute::own }, { 2.0f, SlotRoute::both },
                                        { -3.0f, SlotRoute::main }, { 7.0f, SlotRoute::main }, { std::nanf (""), SlotRoute::main } })
        EXPECT_EQ (slotRouteOf (value), route) << value;

    OrrinthProcessor offered (Buses::offered);
    ASSERT_EQ (offered.getBusCount (false), 1 + numSlots);
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto* bus = offered.getBus (false, slot + 1);
        EXPECT_EQ (bus->getName(), slotSpecs[(size_t) slot].name);
        EXPECT_FALSE (bus->isEnabled());
        EXPECT_FALSE (bus->isEnabledByDefault());
    }
    EXPECT_EQ (offered.getTotalNumOutputChannels(), 2);
}
