#include "params/Locks.h"

juce::Identifier lockProperty (const juce::String& key, int slot)
{
    return "lock_" + key + juce::String (slot);
}

bool isLockedIn (const juce::ValueTree& recipe, const juce::String& key, int slot)
{
    return (bool) recipe.getProperty (lockProperty (key, slot), false);
}

void setLockedIn (juce::ValueTree& recipe, const juce::String& key, int slot, bool locked)
{
    recipe.setProperty (lockProperty (key, slot), locked, nullptr);
}

LockSet LockSet::readFrom (const juce::ValueTree& recipe)
{
    LockSet set;
    for (int key = 0; key < numSlotKeys; ++key)
        for (int slot = 0; slot < numSlots; ++slot)
            set.locked[key][slot] = isLockedIn (recipe, slotKeyNames[(size_t) key], slot);
    return set;
}
