#include "plugin/PluginProcessor.h"

#include "plugin/BoundedMessageLock.h"

#include "persistence/HostBlob.h"
#include "persistence/LearnedKick.h"
#include "persistence/RecipeTree.h"
#include "persistence/SlotRecords.h"

namespace
{
const juce::Identifier samplesType { "SAMPLES" }, embedType { "EMBED" };
} // namespace

// The parameters as a restore checks values against them.
std::vector<persistence::ParamBounds> OrrinthProcessor::boundsOf (const juce::Array<juce::AudioProcessorParameter*>& parameters)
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

juce::ValueTree OrrinthProcessor::copyRecipe()
{
    takePendingRestore();
    return liveRecipe();
}

juce::ValueTree OrrinthProcessor::liveRecipe()
{
    auto tree = parameters.copyState();
    for (auto embed = tree.getChildWithName (embedType); embed.isValid(); embed = tree.getChildWithName (embedType))
        tree.removeChild (embed, nullptr);

    // Every slot is written, active or not; a missing slot keeps the path it was last known under.
    auto samples = tree.getOrCreateChildWithName (samplesType, nullptr);
    persistence::writeSlotRecords (samples, bank);
    withoutCandidate (tree);
    return tree;
}

void OrrinthProcessor::withoutCandidate (juce::ValueTree& recipe) const
{
    const auto* t = trial.current();
    if (t == nullptr)
        return;
    auto samples = recipe.getChildWithName (samplesType);
    if (samples.isValid())
        persistence::writeSlotRecord (samples, t->slot, t->slotBefore.path, t->slotBefore.generator);
    for (const auto& s : t->settingsBefore)
    {
        auto param = recipe.getChildWithProperty ("id", s.id);
        if (param.isValid())
            param.setProperty ("value", s.plain, nullptr);
    }
}

//==============================================================================
// What a save on any thread reads. The message thread publishes a copy after every change to
// the recipe's own properties or to the slots; parameter values are read live at the save.
void OrrinthProcessor::publishRecipe()
{
    auto tree = liveRecipe();
    const juce::ScopedLock lock (recipeLock);
    published = std::move (tree);
    publishStale = false;
}

void OrrinthProcessor::releasePublishHold() noexcept
{
    if (--publishHolds > 0 || ! publishStale)
        return;
    try
    {
        publishRecipe();
    }
    catch (...)
    {
        // Out of memory: saves keep the last recipe published, and the next change tries again.
    }
}

void OrrinthProcessor::recipeChanged()
{
    if (publishHolds > 0)
        publishStale = true;
    else
        publishRecipe();
}

// Locks, the slot count and the elixir count are the root's properties; the parameters'
// children change with every value and are read live instead.
void OrrinthProcessor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != parameters.state)
        return;
    if (property == persistence::learnedKickProperty)
        offerLearnedKick();
    recipeChanged();
}

void OrrinthProcessor::valueTreeRedirected (juce::ValueTree&)
{
    offerLearnedKick();
    recipeChanged();
}

void OrrinthProcessor::writeRecipe (juce::ValueTree tree, juce::MemoryBlock& destData) const
{
    destData.reset();
    juce::MemoryOutputStream stream (destData, false);
    tree.writeToStream (stream);
}

void OrrinthProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree recipe;
    bool waiting = false;
    std::vector<std::pair<juce::String, float>> beforeTrial;
    {
        const juce::ScopedLock lock (recipeLock);
        waiting = pendingRestore.has_value();
        recipe = (waiting ? pendingRestore->tree : published).createCopy();
        beforeTrial = trialSettings;
    }

    // A restore still waiting is saved as the host gave it; otherwise the values are the live
    // ones, written only where they differ, as the parameter tree itself writes them.
    if (! waiting)
        for (const auto& [id, value] : liveValues)
        {
            auto param = recipe.getChildWithProperty ("id", id);
            const auto now = value->load();
            if (param.isValid() && (float) param.getProperty ("value") != now)
                param.setProperty ("value", now, nullptr);
        }
    // A candidate on trial in the browser is no part of the recipe: its settings save as they were.
    if (! waiting)
        for (const auto& [id, value] : beforeTrial)
            if (auto param = recipe.getChildWithProperty ("id", id); param.isValid())
                param.setProperty ("value", value, nullptr);
    writeRecipe (recipe, destData);
}

void OrrinthProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0)
        return;
    const auto tree = persistence::readHostBlob (data, (size_t) sizeInBytes);
    if (! tree.isValid())
        return;
    auto recipe = persistence::cleanRecipe (tree, paramBounds, stateType);

    // Hosts expect the recipe in place when the call returns (they read the parameters back at
    // once), so another thread applies it itself while the message thread is held still. Only a
    // message thread that cannot pause (it waits for this very thread) gets it later instead.
    std::optional<BoundedMessageLock> held;
    if (! juce::MessageManager::existsAndIsCurrentThread() && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        held.emplace (restoreWaitMs);

    if (! held.has_value() || held->isLocked())
    {
        {
            const juce::ScopedLock lock (recipeLock);
            pendingRestore.reset(); // this one is newer than any still waiting
            ++restoreSerial;
        }
        applyRestore (recipe);
        return;
    }

    {
        const juce::ScopedLock lock (recipeLock);
        pendingRestore = std::move (recipe);
        ++restoreSerial;
    }
    triggerAsyncUpdate();
}

// A restored recipe starts a fresh history and comparison: nothing before it is the
// producer's to take back.
void OrrinthProcessor::applyRestore (const persistence::CleanRecipe& recipe)
{
    endCandidate();
    applyCleanRecipe (recipe);
    resetHistory();
}

// The live tree gets a copy of its own: the waiting recipe stays readable by saves until the
// live one has been published in its place.
void OrrinthProcessor::handleAsyncUpdate()
{
    std::optional<persistence::CleanRecipe> waiting;
    int serial = 0;
    {
        const juce::ScopedLock lock (recipeLock);
        if (! pendingRestore.has_value())
            return;
        waiting = persistence::CleanRecipe { pendingRestore->tree.createCopy(), pendingRestore->embed.createCopy() };
        serial = restoreSerial;
    }
    applyRestore (*waiting);

    const juce::ScopedLock lock (recipeLock);
    if (restoreSerial == serial)
        pendingRestore.reset();
}

void OrrinthProcessor::takePendingRestore()
{
    handleUpdateNowIfNeeded();
}

void OrrinthProcessor::applyStateTree (const juce::ValueTree& given)
{
    applyCleanRecipe (persistence::cleanRecipe (given, paramBounds, stateType));
}

void OrrinthProcessor::applyCleanRecipe (const persistence::CleanRecipe& recipe)
{
    const PublishHold hold (*this);
    parameters.replaceState (recipe.tree);
    bank.storeActiveCount (getActiveSlots());

    const auto samples = parameters.state.getChildWithName (samplesType);
    for (int slot = 0; slot < numSlots; ++slot)
        persistence::restoreSlot (bank, slot, samples, recipe.embed);
    sendChangeMessage();
}
