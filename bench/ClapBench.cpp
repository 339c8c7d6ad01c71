#include "BenchStacks.h"
#include "../tests/clap/ClapTestHost.h"

#include <benchmark/benchmark.h>

// The heavy stack played through the built Orrinth.clap as a CLAP host drives it (the tests'
// own small host: dlopen, entry, factory, the recipe as the host's saved state, blocks of
// events and audio), beside the same recipe played through the processor directly: what the
// CLAP road adds is the difference of the two. Each with the main output alone (/0) and with
// every slot's own output as well (/1).
namespace
{
// The heavy stack's recipe with its layers as files, as a host saves it.
struct HeavyRecipe
{
    HeavyRecipe()
    {
        folder.createDirectory();
        OrrinthProcessor proc;
        benchstacks::loadHeavy (proc, &folder);
        proc.getStateInformation (blob);
    }
    ~HeavyRecipe() { folder.deleteRecursively(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("orrinth-bench-clap", {}, false);
    juce::MemoryBlock blob;
};

// A kick on every beat at 120 BPM at its exact sample, as BM_PlayHeavy plays; `block` renders
// one block with the note-on at the given offset, or none (-1). Fails the run on silence.
template <typename Block>
void playBeats (benchmark::State& state, Block&& block)
{
    const auto blockSize = state.range (0);
    const auto beat = (int64_t) (benchaudio::hostRate / 2);
    int64_t now = 0;
    float loudest = 0.0f;
    for (auto _ : state)
    {
        const auto offset = (now % beat == 0) ? 0 : beat - now % beat;
        loudest = std::max (loudest, block (offset < blockSize ? (int) offset : -1));
        now += blockSize;
    }
    if (loudest == 0.0f)
        state.SkipWithError ("the stack played silence");
    state.counters["x_realtime"] = benchmark::Counter ((double) blockSize / benchaudio::hostRate,
                                                      benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

// The second argument: 1 when every slot's own output is there too (every layer still on MAIN,
// so the work is the same and the slots' outputs carry silence).
static void BM_HeavyRecipeThroughProcessor (benchmark::State& state)
{
    const HeavyRecipe recipe;
    const bool ports = state.range (1) != 0;
    OrrinthProcessor proc (ports ? OrrinthProcessor::SlotBuses::offered : OrrinthProcessor::SlotBuses::none);
    auto layout = proc.getBusesLayout();
    for (auto& bus : layout.outputBuses)
        bus = juce::AudioChannelSet::stereo();
    proc.setBusesLayout (layout);
    proc.setStateInformation (recipe.blob.getData(), (int) recipe.blob.getSize());
    const auto blockSize = (int) state.range (0);
    proc.setRateAndBufferSizeDetails (benchaudio::hostRate, blockSize);
    proc.prepareToPlay (benchaudio::hostRate, blockSize);
    juce::AudioBuffer<float> buffer (proc.getTotalNumOutputChannels(), blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (256);
    const juce::ScopedNoDenormals noDenormals; // as a CLAP host's block runs in the adapter
    playBeats (state, [&] (int offset)
    {
        midi.clear();
        if (offset >= 0)
            midi.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 112), offset);
        buffer.clear();
        proc.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        return std::abs (buffer.getSample (0, blockSize / 2));
    });
}
BENCHMARK (BM_HeavyRecipeThroughProcessor)->ArgsProduct ({ { 64, 512 }, { 0, 1 } })->UseRealTime();

static void BM_HeavyRecipeThroughClap (benchmark::State& state)
{
    const HeavyRecipe recipe;
    ClapLibrary lib (ORRINTH_CLAP_BUNDLE);
    ClapInstanceUnderTest clap (lib, ORRINTH_CLAP_ID);
    if (clap.plugin == nullptr)
        return state.SkipWithError (("no CLAP instance: " + lib.error).c_str());
    ClapStream stream;
    const auto* bytes = static_cast<const char*> (recipe.blob.getData());
    stream.bytes.assign (bytes, bytes + recipe.blob.getSize());
    const auto blockSize = (uint32_t) state.range (0);
    if (! clap.extension<clap_plugin_state_t> (CLAP_EXT_STATE)->load (clap.plugin, stream.in())
        || ! clap.activate (benchaudio::hostRate, blockSize))
        return state.SkipWithError ("the recipe did not load");
    std::vector<float> left (blockSize), right (blockSize);
    std::vector<std::vector<float>> slotChannels (state.range (1) != 0 ? 2 * numSlots : 0, std::vector<float> (blockSize));
    std::vector<float*> slotPointers;
    for (auto& channel : slotChannels)
        slotPointers.push_back (channel.data());
    for (size_t port = 0; port < slotPointers.size() / 2; ++port)
    {
        auto& buffer = clap.morePorts.emplace_back();
        buffer.data32 = &slotPointers[2 * port];
        buffer.channel_count = 2;
    }
    ClapEvents hit, none;
    hit.note (CLAP_EVENT_NOTE_ON, 0, 36, 112.0 / 127.0, 9);
    playBeats (state, [&] (int offset)
    {
        if (offset >= 0)
            hit.notes.front().header.time = (uint32_t) offset;
        clap.process (blockSize, offset >= 0 ? hit : none, left.data(), right.data());
        benchmark::DoNotOptimize (left.data());
        return std::abs (left[blockSize / 2]);
    });
}
BENCHMARK (BM_HeavyRecipeThroughClap)->ArgsProduct ({ { 64, 512 }, { 0, 1 } })->UseRealTime();
