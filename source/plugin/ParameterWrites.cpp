#include "plugin/PluginProcessor.h"

#include "params/Locks.h"
#include "params/ParameterSpecs.h"

namespace
{
juce::String slotNameOf (int slot) { return slotSpecs[(size_t) juce::jlimit (0, numSlots - 1, slot)].name; }
} // namespace

bool OrrinthProcessor::isLocked (const juce::String& key, int slot) const
{
    return isLockedIn (parameters.state, key, slot);
}

void OrrinthProcessor::setLocked (const juce::String& key, int slot, bool locked)
{
    const Action action (*this, (locked ? "lock " : "unlock ") + slotSettingName (slot, key));
    setLockedIn (parameters.state, key, slot, locked);
}

// Every programmatic write is one complete host gesture, so recorded automation shows
// each tool edit as a single step.
void OrrinthProcessor::setParamValue (const juce::String& id, float value)
{
    auto* p = parameters.getParameter (id);
    if (p == nullptr)
        return;
    p->beginChangeGesture();
    p->setValueNotifyingHost (p->convertTo0to1 (value));
    p->endChangeGesture();
}

void OrrinthProcessor::applyEdits (const ToolEdits& edits)
{
    for (const auto& edit : edits)
        setParamValue (edit.id, edit.value);
}

RecipeView OrrinthProcessor::recipeView() const
{
    return { renderer, LockSet::readFrom (parameters.state), getActiveSlots() };
}

// A new sample starts untrimmed: trims set for the old one would cut the new one anywhere.
// A locked trim is the user's choice and stays.
bool OrrinthProcessor::loadSampleFromUser (int slot, const juce::File& file)
{
    const Action action (*this, "load " + slotNameOf (slot));
    if (! bank.loadSample (slot, file))
        return false;
    untrim (slot);
    return true;
}

void OrrinthProcessor::untrim (int slot)
{
    if (! isLocked (slotKeyName (SlotKey::strt), slot))
        setParamValue (slotParamId (SlotKey::strt, slot), 0.0f);
    if (! isLocked (slotKeyName (SlotKey::end), slot))
        setParamValue (slotParamId (SlotKey::end, slot), 100.0f);
}

// A missing sample found again under its own name (letter case aside) comes back as the
// recipe had it, trims included, and so does a missing alternate of the slot; any other file
// is a new sample.
bool OrrinthProcessor::loadSampleIntoSlot (int slot, const juce::File& file)
{
    const Action action (*this, (bank.isRelinkOf (slot, file) ? "relink " : "load ") + slotNameOf (slot));
    return placeSample (slot, file);
}

bool OrrinthProcessor::placeSample (int slot, const juce::File& file)
{
    const auto relink = bank.isRelinkOf (slot, file);
    if (! relink && bank.alternates().relink (slot, file) > 0)
        return true;
    if (! bank.loadSample (slot, file))
        return false;
    if (! relink)
        untrim (slot);
    return true;
}

void OrrinthProcessor::clearSlot (int slot)
{
    const Action action (*this, "clear " + slotNameOf (slot));
    bank.clearSample (slot);
    bank.alternates().clear (slot);
}

bool OrrinthProcessor::addTakeToSlot (int slot, const juce::File& file)
{
    const Action action (*this, "add take to " + slotNameOf (slot));
    return bank.alternates().add (slot, file);
}

void OrrinthProcessor::removeTake (int slot, int take)
{
    const Action action (*this, "remove take from " + slotNameOf (slot));
    bank.alternates().remove (slot, take);
}
