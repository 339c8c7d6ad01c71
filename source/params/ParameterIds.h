#pragma once

#include "params/SlotTable.h"

#include <juce_core/juce_core.h>

#include <array>

// The twenty per-slot parameter keys, in the order each slot's parameters are listed.
enum class SlotKey
{
    mix, mute, tune, off, pol, hp, lp, eqlo, eqmid, eqhi, drive, clip,
    atk, dec, pdrp, pdrt, strt, end, rev, gain
};

inline constexpr int numSlotKeys = 20;
inline constexpr int numParameters = numSlotKeys * numSlots + 2;

inline constexpr std::array<const char*, numSlotKeys> slotKeyNames {
    "mix", "mute", "tune", "off", "pol", "hp", "lp", "eqlo", "eqmid", "eqhi", "drive", "clip",
    "atk", "dec", "pdrp", "pdrt", "strt", "end", "rev", "gain"
};

// The settings a lock can protect from the tools, in the order the strip and the command-line
// tool list them: every knob's, and the polarity toggle's. Mute and reverse have none: no tool
// touches them.
inline constexpr int numLockableKeys = 18;
inline constexpr std::array<const char*, numLockableKeys> lockableKeys {
    "mix", "tune", "off", "pol", "eqlo", "eqmid", "eqhi", "hp", "lp", "drive", "clip",
    "atk", "dec", "pdrp", "pdrt", "gain", "strt", "end"
};

inline constexpr const char* masterId = "master";
inline constexpr const char* punchId = "punch";

// "tune3", "mix0": the key followed by the slot digit.
inline juce::String slotParamId (SlotKey key, int slot)
{
    return juce::String (slotKeyNames[(size_t) key]) + juce::String (slot);
}

inline const char* slotKeyName (SlotKey key) { return slotKeyNames[(size_t) key]; }

// The key named by a text such as "tune"; false when no per-slot key has that name.
inline bool slotKeyFromName (const juce::String& name, SlotKey& key)
{
    for (int k = 0; k < numSlotKeys; ++k)
        if (name == slotKeyNames[(size_t) k])
        {
            key = (SlotKey) k;
            return true;
        }
    return false;
}
