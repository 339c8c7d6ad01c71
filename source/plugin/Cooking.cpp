/*
 * Turns the current recipe into exported audio, as a numbered cook or as separate layers or an
 * instrument. Both cooking calls go through the kitchen. The layer and instrument exports ask
 * exportedRecipe what to render, which is the kitchen's recipe when it holds one and otherwise one
 * taken from the processor's present state.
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
        // The count moves only when the kitchen answers true: with 4 stored, a cook that is not
        // counted leaves 5 as the number for the next try.
        parameters.state.setProperty (persistence::elixirCountProperty, number, nullptr);
        sendChangeMessage();
    }
    return counted;
}

bool OrrinthProcessor::cookAgain (const ExportOptions& options)
{
    const auto written = kitchen.cookAgain (options);
    if (written)
        sendChangeMessage();
    return written;
}

std::shared_ptr<const CookedRecipe> OrrinthProcessor::exportedRecipe()
{
    // Answered before the trial is touched, so exporting a recipe the kitchen holds leaves a
    // candidate playing.
    if (auto cooked = kitchen.recipe())
        return cooked;
    takePendingRestore();
    endCandidate();
    return CookedRecipe::take (renderer, getActiveSlots(), player.sampleRate(), recipeName());
}

KickExporter::Result OrrinthProcessor::exportLayers (const juce::File& folder, bool replace, const ExportOptions& options)
{
    const auto recipe = exportedRecipe();
    return KickExporter (recipe->layers(), recipe->activeSlots(), recipe->hostRate(), options).writeStems (folder, replace);
}

KickExporter::Result OrrinthProcessor::exportInstrument (const juce::File& folder, bool replace, const ExportOptions& options,
                                                         KickExporter::Progress* progress)
{
    const auto recipe = exportedRecipe();
    return KickExporter (recipe->layers(), recipe->activeSlots(), recipe->hostRate(), options).writeInstrument (folder, replace, progress);
}

std::unique_ptr<ExportJob> OrrinthProcessor::startInstrumentExport (const juce::File& folder, bool replace, const ExportOptions& options)
{
    // The job holds the recipe, so it renders on whatever becomes of the processor meanwhile.
    return std::make_unique<ExportJob> ([recipe = exportedRecipe(), folder, replace, options] (KickExporter::Progress& progress)
    {
        return KickExporter (recipe->layers(), recipe->activeSlots(), recipe->hostRate(), options)
            .writeInstrument (folder, replace, &progress);
    });
}

juce::String OrrinthProcessor::recipeName() const
{
    return formulaName.isNotEmpty() ? formulaName : juce::String ("Orrinth");
}
