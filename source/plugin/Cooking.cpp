/*
 * Writes the current recipe out as an elixir, as stems or as a multisample. Each road takes a
 * waiting restore and ends a candidate trial before it renders, so the files hold the recipe and
 * not the trial. The elixir count lives in the parameter tree's state and supplies the number.
 */
#include "plugin/PluginProcessor.h"

#include "persistence/RecipeValues.h"

bool OrrinthProcessor::cook (const ExportOptions& options)
{
    takePendingRestore();
    endCandidate(); // a candidate on trial is never cooked
    const auto number = persistence::elixirCountOf (parameters.state) + 1;
    const auto counted = kitchen.cook (renderer, getActiveSlots(), player.sampleRate(), options, number, recipeName());
    if (counted)
    {
        // Stored only on success: with 4 counted, this cook is number 5, and if it fails the next
        // try is 5 again.
        parameters.state.setProperty (persistence::elixirCountProperty, number, nullptr);
        sendChangeMessage();
    }
    return counted;
}

bool OrrinthProcessor::cookAgain (const ExportOptions& options)
{
    const auto number = persistence::elixirCountOf (parameters.state);
    if (number < 1 || kitchen.elixirPath().isEmpty())
        return false;
    takePendingRestore();
    endCandidate();
    // The stored count goes in unchanged and is not written back, so repeats share one number.
    const auto written = kitchen.cook (renderer, getActiveSlots(), player.sampleRate(), options, number, recipeName());
    if (written)
        sendChangeMessage();
    return written;
}

KickExporter::Result OrrinthProcessor::exportLayers (const juce::File& folder, bool replace, const ExportOptions& options)
{
    takePendingRestore();
    endCandidate();
    return KickExporter (renderer, getActiveSlots(), player.sampleRate(), options).writeStems (folder, replace);
}

KickExporter::Result OrrinthProcessor::exportInstrument (const juce::File& folder, bool replace, const ExportOptions& options)
{
    takePendingRestore();
    endCandidate();
    return KickExporter (renderer, getActiveSlots(), player.sampleRate(), options).writeInstrument (folder, replace);
}

juce::String OrrinthProcessor::recipeName() const
{
    return formulaName.isNotEmpty() ? formulaName : juce::String ("Orrinth");
}
