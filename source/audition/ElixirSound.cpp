/*
 * Renders the last cook's recipe at the output rate and keeps the one latest result, reused while
 * recipe, rate and file options all match.
 */
#include "audition/ElixirSound.h"

#include "export/KickExporter.h"
#include "export/KickRender.h"

ElixirSound::Kick ElixirSound::of (const Cook& cook, double outputRate)
{
    const auto recipe = cook.recipe();
    if (recipe == nullptr || ! (outputRate > 0.0))
        return {};
    const auto& options = cook.elixirOptions();
    // Comparing pointers is enough: keptRecipe shares ownership, so its address cannot be reused
    // by a newer recipe.
    if (recipe == keptRecipe && outputRate == keptRate && options.writesSameFile (keptOptions))
        return kept;

    // The cook's own render and level, before the file's format takes it.
    auto rendered = kickrender::render (recipe->layers(), recipe->activeSlots(), outputRate, nullptr, false, options.mono);
    const auto peak = kickrender::peakOf (rendered.mix);
    Kick kick;
    if (rendered.mix.getNumSamples() > 0 && peak > 0.0f)
    {
        rendered.mix.applyGain (KickExporter::levelGain (options, peak, engineKind (recipe->layers().params())));
        kick = std::make_shared<const juce::AudioBuffer<float>> (std::move (rendered.mix));
    }
    // A silent render is kept too, as a null kick, so asking again does not render again.
    keptRecipe = recipe;
    keptOptions = options;
    keptRate = outputRate;
    kept = kick;
    return kick;
}
