#include "plugin/PluginProcessor.h"

#include "persistence/EmbeddedSample.h"
#include "persistence/HostBlob.h"
#include "persistence/RecipeTree.h"

namespace
{
const juce::Identifier samplesType { "SAMPLES" }, embedType { "EMBED" };

juce::Identifier slotProperty (int slot) { return "slot" + juce::String (slot); }

// A stored path names a file worth opening only when it is absolute and holds bytes; the
// size test also turns away devices and pipes, which report none and could block a read.
juce::File readableFileAt (const juce::String& storedPath)
{
    if (! juce::File::isAbsolutePath (storedPath))
        return {};
    const juce::File file (storedPath);
    return file.existsAsFile() && file.getSize() > 0 ? file : juce::File();
}

bool installFromFile (SlotBank& bank, int slot, const juce::String& storedPath)
{
    const auto file = readableFileAt (storedPath);
    if (file == juce::File())
        return false;
    std::unique_ptr<juce::AudioFormatReader> reader (bank.formats().createReaderFor (file));
    return reader != nullptr && bank.installSample (slot, *reader, file.getFileNameWithoutExtension(), file.getFullPathName());
}

// A slot comes back from its file, else from the audio stored in the tree, else as missing
// under the path it was saved with; a slot the recipe leaves empty is emptied.
void restoreSlot (SlotBank& bank, int slot, const juce::ValueTree& samples, const juce::ValueTree& embed)
{
    const auto storedPath = samples.getProperty (slotProperty (slot)).toString();

    if (installFromFile (bank, slot, storedPath))
        return;
    if (embed.hasProperty (slotProperty (slot))
        && persistence::loadEmbeddedSample (bank, slot, embed.getProperty (slotProperty (slot)).toString(), storedPath))
        return;

    if (storedPath.isNotEmpty())
        bank.markSlotMissing (slot, storedPath);
    else if (bank.getSlotSampleName (slot).isNotEmpty() || bank.isSlotMissing (slot))
        bank.clearSample (slot);
}
// The parameters as a restore checks values against them.
std::vector<persistence::ParamBounds> boundsOf (const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    std::vector<persistence::ParamBounds> bounds;
    for (const auto* p : parameters)
        if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (p))
        {
            const auto& range = ranged->getNormalisableRange();
            bounds.push_back ({ ranged->getParameterID(), (double) range.start, (double) range.end,
                                (double) ranged->convertFrom0to1 (ranged->getDefaultValue()) });
        }
    return bounds;
}
} // namespace

juce::ValueTree OrrinthProcessor::copyRecipe()
{
    auto tree = parameters.copyState();
    for (auto embed = tree.getChildWithName (embedType); embed.isValid(); embed = tree.getChildWithName (embedType))
        tree.removeChild (embed, nullptr);

    // Every slot is written, active or not; a missing slot keeps the path it was last known under.
    auto samples = tree.getOrCreateChildWithName (samplesType, nullptr);
    for (int slot = 0; slot < numSlots; ++slot)
        samples.setProperty (slotProperty (slot), bank.getSlotPath (slot), nullptr);
    return tree;
}

void OrrinthProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (recipeLock);
    destData.reset();
    juce::MemoryOutputStream stream (destData, false);
    copyRecipe().writeToStream (stream);
}

void OrrinthProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0)
        return;
    const auto tree = persistence::readHostBlob (data, (size_t) sizeInBytes);
    if (! tree.isValid())
        return;
    applyStateTree (tree);

    // A restored recipe starts a fresh history and comparison: nothing before it is the
    // producer's to take back. A host may restore off the message thread, while the history
    // belongs to the message thread: then it is dropped there, before its next use.
    if (juce::MessageManager::existsAndIsCurrentThread())
        resetHistory();
    else
        historyResetPending = true;
}

void OrrinthProcessor::applyStateTree (const juce::ValueTree& given)
{
    const juce::ScopedLock lock (recipeLock);
    const auto recipe = persistence::cleanRecipe (given, boundsOf (getParameters()), parameters.state.getType());

    parameters.replaceState (recipe.tree);
    bank.storeActiveCount (getActiveSlots());

    const auto samples = parameters.state.getChildWithName (samplesType);
    for (int slot = 0; slot < numSlots; ++slot)
        restoreSlot (bank, slot, samples, recipe.embed);
    sendChangeMessage();
}
