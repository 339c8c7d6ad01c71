#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The twenty per-slot parameter keys, in the order each slot's parameters are listed.
enum class SlotKey
{
    mix, mute, tune, off, pol, hp, lp, eqlo, eqmid, eqhi, drive, clip,
    atk, dec, pdrp, pdrt, strt, end, rev, gain
};

inline constexpr int numSlotKeys = 20;
inline constexpr int numParameters = numSlotKeys * 10 + 2;

inline constexpr std::array<const char*, numSlotKeys> slotKeyNames {
    "mix", "mute", "tune", "off", "pol", "hp", "lp", "eqlo", "eqmid", "eqhi", "drive", "clip",
    "atk", "dec", "pdrp", "pdrt", "strt", "end", "rev", "gain"
};

inline constexpr const char* masterId = "master";
inline constexpr const char* punchId = "punch";

// "tune3", "mix0": the key followed by the slot digit.
inline juce::String slotParamId (SlotKey key, int slot)
{
    return juce::String (slotKeyNames[(size_t) key]) + juce::String (slot);
}

inline const char* slotKeyName (SlotKey key) { return slotKeyNames[(size_t) key]; }
