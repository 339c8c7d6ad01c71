/*
 * Keeps each lock as one property of the recipe tree. Single reads and writes build the property
 * name through lockProperty, while LockSet::readFrom takes such names apart again, so the two must
 * agree on the format. An absent property counts as unlocked.
 */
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

// One pass over the properties the recipe holds, rather than a lookup for every key and slot:
// only "lock_" + key + slot digit names a lock.
LockSet LockSet::readFrom (const juce::ValueTree& recipe)
{
    LockSet set;
    for (int i = 0; i < recipe.getNumProperties(); ++i)
    {
        const auto name = recipe.getPropertyName (i).toString();
        // Slots run 0 to 9, so one last character is the whole slot number: "lock_tune3" gives
        // digit 3 and, from substring (5, 9), the key "tune". Unknown keys are skipped.
        const auto digit = name.getLastCharacter();
        SlotKey key = SlotKey::mix;
        if (name.startsWith ("lock_") && digit >= '0' && digit <= '9'
            && slotKeyFromName (name.substring (5, name.length() - 1), key))
            set.locked[(int) key][digit - '0'] = (bool) recipe.getProperty (recipe.getPropertyName (i));
    }
    return set;
}

bool LockSet::operator== (const LockSet& o) const noexcept
{
    for (int k = 0; k < numSlotKeys; ++k)
        for (int s = 0; s < numSlots; ++s)
            if (locked[k][s] != o.locked[k][s])
                return false;
    return true;
}
