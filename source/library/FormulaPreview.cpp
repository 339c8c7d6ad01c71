/*
 * Renders a formula file to a finished stereo kick, using a parameter store and slot bank that
 * live only for the call. The file's tree is cleaned against the parameter bounds, its values go
 * into the store, its active slots are restored, and the mix is rendered and brought to export
 * level. render() puts a small cache in front of this; renderUncached() touches no member, which
 * is why it can run off the message thread.
 */
#include "library/FormulaPreview.h"

#include "engine/LayerRenderer.h"
#include "export/ExportOptions.h"
#include "export/KickExporter.h"
#include "export/KickRender.h"
#include "params/ParameterSpecs.h"
#include "persistence/FormulaText.h"
#include "persistence/RecipeTree.h"
#include "persistence/RecipeValues.h"
#include "persistence/SlotRecords.h"
#include "slots/SlotBank.h"

#include <tuple>

namespace
{
// Every parameter's ID, range and default, from the table the parameters are made from.
std::vector<persistence::ParamBounds> allBounds()
{
    std::vector<persistence::ParamBounds> bounds;
    forEachParameterInHostOrder (
        [&bounds] (SlotKey key, int slot)
        {
            const auto& spec = slotKeySpec (key);
            // The default is asked for per slot, since the same key may start from a different
            // value in another slot.
            bounds.push_back ({ slotParamId (key, slot), spec.start, spec.end, slotKeyDefault (key, slot) });
        },
        [&bounds] (GlobalKey key)
        {
            const auto& spec = globalSpec (key);
            bounds.push_back ({ juce::String (globalIds[(size_t) key]), spec.start, spec.end, spec.defaultValue });
        });
    return bounds;
}
} // namespace

FormulaPreview::Kick FormulaPreview::renderUncached (const juce::File& file, double rate)
{
    const auto tree = persistence::readFormulaTree (file);
    // Written as a negation so that a NaN rate is refused along with zero and negative ones.
    if (! tree.isValid() || ! (rate > 0.0))
        return {};
    const auto recipe = persistence::cleanRecipe (tree, allBounds(), "PARAMS");

    // The store, the live parameters and the bank build on one another in this order, so they are
    // also destroyed safely in reverse; keep the declarations in sequence.
    ParamStore store;
    for (const auto& child : recipe.tree)
        if (child.hasType ("PARAM"))
            store.set (child["id"].toString(), (float) child["value"]);
    LiveParams live;
    live.bind (store.source());

    SlotBank bank (live);
    bank.skipPitchDetection();
    // cleanRecipe has held the count to 3..10.
    const auto active = (int) recipe.tree.getProperty (persistence::activeSlotsProperty, minActiveSlots);
    bank.storeActiveCount (active);
    const auto samples = recipe.tree.getChildWithName ("SAMPLES");
    for (int slot = 0; slot < active; ++slot)
        persistence::restoreSlot (bank, slot, samples, recipe.embed, false);

    const LayerRenderer layers (bank, live);
    auto rendered = kickrender::render (layers, active, rate, nullptr, false, false);
    const auto peak = kickrender::peakOf (rendered.mix);
    // Silence must stop here, because the gain below is worked out from the peak.
    if (rendered.mix.getNumSamples() == 0 || ! (peak > 0.0f))
        return {};
    rendered.mix.applyGain (KickExporter::levelGain (ExportOptions {}, peak, engineKind (live)));
    return std::make_shared<const juce::AudioBuffer<float>> (std::move (rendered.mix));
}

FormulaPreview::Kick FormulaPreview::render (const juce::File& file, double rate)
{
    // Time and size are part of the key, so a formula saved again under the same path is rendered
    // anew.
    const Key key { file.getFullPathName(), file.getLastModificationTime().toMilliseconds(), file.getSize(), rate };
    if (const auto found = kept.find (key); found != kept.end())
        return found->second;

    auto kick = renderUncached (file, rate);
    // A failed render is not kept, so the next call tries the file again.
    if (kick != nullptr)
    {
        // Room is made before the insertion, so the new kick cannot be the one dropped and the map
        // stays within 16. A caller still holding a dropped kick keeps its audio alive through the
        // shared pointer.
        if (kept.size() >= mostKept)
            kept.erase (kept.begin());
        kept[key] = kick;
    }
    return kick;
}
