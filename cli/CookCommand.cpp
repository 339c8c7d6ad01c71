#include "CliError.h"
#include "Commands.h"
#include "RecipeOptions.h"
#include "plugin/PluginProcessor.h"

#include <cmath>
#include <ostream>

namespace cli
{
namespace
{
// What the result page would show of the new elixir, and where it went.
struct Cooked
{
    juce::String name, path, copy;
    int samples = 0;
    double rate = 0;
    float peak = 0;
    juce::StringArray missing; // active slots whose sample was found neither on disk nor in a formula
};

float peakOf (const juce::Array<float>& peaks)
{
    auto peak = 0.0f;
    for (auto v : peaks)
        peak = juce::jmax (peak, v);
    return peak;
}

int samplesIn (const juce::File& wav)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (wav), true));
    return reader != nullptr ? (int) reader->lengthInSamples : 0;
}

void report (const Cooked& c, bool asJson, std::ostream& out)
{
    const auto seconds = c.samples / c.rate;
    const auto peakDb = juce::Decibels::gainToDecibels (c.peak, -200.0f);
    if (asJson)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("name", c.name);
        o->setProperty ("path", c.path);
        if (c.copy.isNotEmpty())
            o->setProperty ("copy", c.copy);
        o->setProperty ("samples", c.samples);
        o->setProperty ("seconds", seconds);
        o->setProperty ("sampleRate", c.rate);
        o->setProperty ("peak", c.peak);
        o->setProperty ("peakDb", peakDb);
        o->setProperty ("missing", c.missing);
        out << juce::JSON::toString (juce::var (o)) << "\n";
        return;
    }
    out << c.name << "\n"
        << "  path    " << c.path << "\n";
    if (c.copy.isNotEmpty())
        out << "  copy    " << c.copy << "\n";
    out << "  length  " << c.samples << " samples (" << juce::String (seconds, 3) << " s) at " << c.rate
        << " Hz, stereo, 24-bit\n"
        << "  peak    " << juce::String (c.peak, 4) << " (" << juce::String (peakDb, 2) << " dBFS)\n";
    for (const auto& path : c.missing)
        out << "  missing " << path << "\n";
}
} // namespace

int runCook (juce::StringArray& args, std::ostream& out)
{
    const bool json = takeFlag (args, "--json");
    const auto rateText = takeOption (args, "--rate");
    const auto copyPath = takeOption (args, "-o");
    const auto recipe = takeRecipeOptions (args);
    rejectLeftovers (args, "cook");

    OrrinthProcessor proc;
    applyRecipe (proc, recipe);

    // Without --rate the cook runs at the rate of a processor no host has prepared.
    if (rateText.isNotEmpty())
    {
        const auto rate = parseRate (rateText);
        proc.setRateAndBufferSizeDetails (rate, 512);
        proc.prepareToPlay (rate, 512);
    }

    if (! proc.cook())
        throw CliError (proc.cooked().statusMessage().toStdString(), 1);

    Cooked cooked { proc.cooked().elixirName(), proc.cooked().elixirPath(), {}, samplesIn (proc.cooked().elixirPath()), proc.engine().sampleRate(),
                    peakOf (proc.cooked().elixirPeaks()), {} };
    for (int slot = 0; slot < proc.getActiveSlots(); ++slot)
        if (proc.slots().isSlotMissing (slot))
            cooked.missing.add (proc.slots().getSlotPath (slot));
    if (copyPath.isNotEmpty())
    {
        const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (copyPath);
        if (target.getParentDirectory().createDirectory().failed() || ! juce::File (proc.cooked().elixirPath()).copyFileTo (target))
            throw CliError (("-o " + copyPath + ": cannot copy the elixir to \"" + target.getFullPathName() + "\"").toStdString(), 1);
        cooked.copy = target.getFullPathName();
    }
    report (cooked, json, out);
    return 0;
}
} // namespace cli
