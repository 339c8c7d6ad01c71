#pragma once

#include "params/ParameterIds.h"

#include <juce_data_structures/juce_data_structures.h>

// Locks protect one setting of one slot from the tools. They live in the recipe tree as
// boolean properties "lock_" + key + slot digit, so hosts and formulas keep them.

// Any thread (the tree's owner's): the property that holds a lock.
juce::Identifier lockProperty (const juce::String& key, int slot);

// Message thread.
bool isLockedIn (const juce::ValueTree& recipe, const juce::String& key, int slot);
// Message thread.
void setLockedIn (juce::ValueTree& recipe, const juce::String& key, int slot, bool locked);

// Every slot key's lock at one moment, read by value, so a tool works from one fixed picture.
struct LockSet
{
    bool locked[numSlotKeys][numSlots] {};

    // Message thread.
    static LockSet readFrom (const juce::ValueTree& recipe);
    // Any thread.
    bool isLocked (SlotKey key, int slot) const noexcept { return locked[(int) key][slot]; }

    // Any thread.
    bool operator== (const LockSet& o) const noexcept;
    bool operator!= (const LockSet& o) const noexcept { return ! (*this == o); }
};
