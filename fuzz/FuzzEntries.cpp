#include "FuzzEntries.h"
#include "persistence/Folders.h"

#include "plugin/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <climits>
#include <cstdlib>

namespace fuzzing
{
namespace
{
// The slot that takes sample inputs: BASE, the one with the punch curve and the length ruling.
constexpr int sampleSlot = 0;
// How much of a loaded sample is played, so that the rates and lengths a damaged header
// claims reach the renderer too.
constexpr int renderedSamples = 2048;

// A recipe that names nothing: every parameter at its default, no locks, three slots, all empty.
void resetRecipe (OrrinthProcessor& p)
{
    p.applyStateTree (juce::ValueTree (p.parameterTree().state.getType()));
}

// The input as a file of the given name in a folder emptied first.
juce::File writeInput (const juce::String& name, const void* data, std::size_t size)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("fuzz-input");
    folder.deleteRecursively();
    folder.createDirectory();
    const auto file = folder.getChildFile (name);
    file.replaceWithData (data, size);
    return file;
}

void exerciseState (OrrinthProcessor& p, const std::uint8_t* data, std::size_t size)
{
    resetRecipe (p);
    p.setStateInformation (data, (int) juce::jmin (size, (std::size_t) INT_MAX));
}

void exerciseFormula (OrrinthProcessor& p, const std::uint8_t* data, std::size_t size)
{
    resetRecipe (p);
    persistence::ingredientsFolder().deleteRecursively(); // every input unpacks afresh instead of reusing
    p.loadFormula (writeInput ("input.kickformula", data, size));
}

void exerciseSample (OrrinthProcessor& p, const std::uint8_t* data, std::size_t size)
{
    resetRecipe (p);
    if (size == 0)
        return;
    const auto file = writeInput ("input" + sampleExtensionPicked (data[0]), data + 1, size - 1);
    if (p.slots().loadSample (sampleSlot, file))
        p.layers().renderSlotMono (sampleSlot, renderedSamples, LayerRenderer::ownOffset, LayerRenderer::ownPolarity);
}
} // namespace

const std::vector<Entry>& entries()
{
    static const std::vector<Entry> all { { "state", exerciseState }, { "formula", exerciseFormula }, { "sample", exerciseSample } };
    return all;
}

const Entry* findEntry (const juce::String& name)
{
    for (const auto& e : entries())
        if (name == e.name)
            return &e;
    return nullptr;
}

const juce::StringArray& sampleExtensions()
{
    static const juce::StringArray all { ".wav", ".aiff", ".flac", ".ogg", ".mp3" };
    return all;
}

juce::String sampleExtensionPicked (std::uint8_t firstByte)
{
    return sampleExtensions()[firstByte % sampleExtensions().size()];
}

void startFuzzProcess()
{
    static const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getNonexistentChildFile ("orrinth-fuzz-home-" + juce::Uuid().toString(), {}, false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_MUSIC_DIR");
    unsetenv ("XDG_DOCUMENTS_DIR");
    std::atexit ([] { home.deleteRecursively(); });

    // Never shut down: the processor the fuzzer keeps lives until the process ends.
    static auto* framework = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (framework);
}
} // namespace fuzzing
