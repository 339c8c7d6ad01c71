#include "plugin/PluginProcessor.h"

#include "params/SlotTable.h"

bool OrrinthProcessor::previewCandidate (int slot, const juce::File& file, bool align, bool phase, float previewGain)
{
    // Stepping from one candidate to the next: the phase line is worked out once, at the end.
    putBackCandidate();
    takePendingRestore();
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return false;

    // Every setting of the slot as it stands; those the trial leaves alone are dropped below.
    CandidatePreview::Trial t { slot, file, align, phase, bank.snapshot (slot), {} };
    for (int key = 0; key < numSlotKeys; ++key)
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters.getParameter (slotParamId ((SlotKey) key, slot))))
            t.settingsBefore.push_back ({ p->getParameterIndex(), p->getParameterID(), p->getValue(),
                                          p->convertFrom0to1 (p->getValue()) });

    const auto shareSettings = [this]
    {
        std::vector<std::pair<juce::String, float>> settings;
        if (const auto* current = trial.current())
            for (const auto& s : current->settingsBefore)
                settings.emplace_back (s.id, s.plain);
        const juce::ScopedLock lock (recipeLock);
        trialSettings = std::move (settings);
    };
    trial.begin (std::move (t));
    shareSettings();
    bool loaded = false;
    {
        // The trial's own writes are no producer's step.
        const juce::ScopedValueSetter<bool> quiet (applyingMoment, true);
        loaded = placeSample (slot, file);
        if (loaded)
            fitSlot (slot, align, phase);
    }
    if (! loaded)
    {
        endCandidate();
        return false;
    }

    const auto& all = getParameters();
    trial.noteSettingsOnTrial ([&all] (int index) { return all[index]->getValue(); });
    trial.forgetSettingsWhere ([&all] (const CandidatePreview::Setting& s) { return all[s.index]->getValue() == s.normalised; });
    shareSettings();
    player.setTrialGain (slot, previewGain);
    updatePhaseStatus();
    sendChangeMessage();
    return true;
}

void OrrinthProcessor::endCandidate()
{
    if (putBackCandidate())
    {
        updatePhaseStatus();
        sendChangeMessage();
    }
}

bool OrrinthProcessor::putBackCandidate()
{
    const auto ended = trial.end();
    {
        const juce::ScopedLock lock (recipeLock);
        trialSettings.clear();
    }
    if (! ended)
        return false;
    player.setTrialGain (ended->slot, 1.0f);

    {
        const juce::ScopedValueSetter<bool> quiet (applyingMoment, true);
        // Destroyed before the setter above, so the hold lets go, and may publish, while
        // applyingMoment is still true. The slot and all its settings then reach the saves
        // together, not half put back.
        const PublishHold hold (*this);
        bank.restore (ended->slot, ended->slotBefore);
        const auto& all = getParameters();
        for (const auto& s : ended->settingsBefore)
            if (auto* p = all[s.index]; p != nullptr && p->getValue() != s.normalised)
            {
                p->beginChangeGesture();
                p->setValueNotifyingHost (s.normalised);
                p->endChangeGesture();
            }
        recipeChanged();
    }
    return true;
}

bool OrrinthProcessor::keepCandidate()
{
    const auto* current = trial.current();
    if (current == nullptr)
        return false;
    const auto slot = current->slot;
    const auto file = current->file;
    const auto align = current->align, phase = current->phase;
    const auto& all = getParameters();
    const auto ownHand = trial.changedSinceTrial ([&all] (int index) { return all[index]->getValue(); });
    endCandidate();

    // From the slot as it was, the very road a load and the two tools take; then what the
    // producer moved on the candidate meanwhile, so that what was heard last is what is kept.
    const Action action (*this, juce::String ("load ") + slotSpecs[(size_t) slot].name);
    if (! placeSample (slot, file))
        return false;
    fitSlot (slot, align, phase);
    for (const auto& [index, value] : ownHand)
    {
        all[index]->beginChangeGesture();
        all[index]->setValueNotifyingHost (value);
        all[index]->endChangeGesture();
    }
    updatePhaseStatus();
    sendChangeMessage();
    return true;
}

// FIX PHASE renders the layers as they stand, so it runs after the alignment has landed.
void OrrinthProcessor::fitSlot (int slot, bool align, bool phase)
{
    if (align)
        if (const auto edits = tools::autoAlign (audition::onlySlot (recipeView(), slot)))
            applyEdits (*edits);
    if (phase)
        if (const auto edits = tools::fixPhase (audition::onlySlot (recipeView(), slot)))
            applyEdits (*edits);
}

void OrrinthProcessor::withoutCandidate (RecipeMoment& m) const
{
    const auto* t = trial.current();
    if (t == nullptr)
        return;
    // Only the captured moment is changed; the candidate goes on sounding in the live slot.
    m.recipe.slots[(size_t) t->slot] = t->slotBefore;
    for (const auto& s : t->settingsBefore)
        if (juce::isPositiveAndBelow (s.index, (int) m.recipe.values.size()))
            m.recipe.values[(size_t) s.index] = s.normalised;
}
