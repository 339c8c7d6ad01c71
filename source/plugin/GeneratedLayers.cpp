#include "plugin/PluginProcessor.h"

#include "generate/GeneratedLayer.h"
#include "params/SlotTable.h"
#include "persistence/Folders.h"

// A preview goes the candidate's road, so the slot comes back exactly as it was; the layer is
// written to a private temporary folder for it, one file at a time.
juce::File OrrinthProcessor::generatedPreviewFile (const generate::Settings& settings)
{
    if (previewFolder == juce::File())
        previewFolder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("Orrinth-generate-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    if (! previewFolder.createDirectory().wasOk())
        return {};
    for (const auto& old : previewFolder.findChildFiles (juce::File::findFiles, false))
        old.deleteFile();

    const auto target = previewFolder.getChildFile (settings.layerName() + ".wav");
    return generate::writeLayerFile (target, generate::render (settings)) ? target : juce::File();
}

bool OrrinthProcessor::previewGenerated (int slot, const generate::Settings& settings)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return false;
    const auto file = generatedPreviewFile (settings.clamped());
    return file != juce::File() && previewCandidate (slot, file, false, false);
}

bool OrrinthProcessor::generateLayer (int slot, const generate::Settings& settings)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return false;
    const Action action (*this, juce::String ("generate ") + slotSpecs[(size_t) slot].name);
    // Read before the new layer lands: an aligned stack takes it in as KEEP takes a candidate.
    const auto aligned = tools::stackIsAligned (recipeView());
    if (! generate::installInto (bank, slot, settings, persistence::generatedFolder()))
        return false;
    untrim (slot); // the bank has told the phase line and the editor of the new layer
    if (aligned)
    {
        fitSlot (slot, true, true);
        updatePhaseStatus();
        sendChangeMessage();
    }
    return true;
}

std::optional<generate::Settings> OrrinthProcessor::generatorOf (int slot) const
{
    return generate::parse (bank.getSlotGenerator (slot)).settings;
}
