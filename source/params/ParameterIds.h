#pragma once

#include "params/SlotTable.h"

#include <juce_core/juce_core.h>

#include <array>

// The per-slot parameter keys, in the order each slot's parameters are listed. vsens..vtone
// shape how the layer answers a note's velocity; rr picks the order of the slot's alternates;
// out is the output the layer sounds on.
enum class SlotKey
{
    mix, mute, tune, off, pol, hp, lp, eqlo, eqmid, eqhi, drive, clip,
    atk, dec, pdrp, pdrt, strt, end, rev, gain,
    vsens, vlo, vhi, vfade, vtone,
    rr,
    out
};

inline constexpr int numSlotKeys = 27;

inline constexpr std::array<const char*, numSlotKeys> slotKeyNames {
    "mix", "mute", "tune", "off", "pol", "hp", "lp", "eqlo", "eqmid", "eqhi", "drive", "clip",
    "atk", "dec", "pdrp", "pdrt", "strt", "end", "rev", "gain",
    "vsens", "vlo", "vhi", "vfade", "vtone",
    "rr", "out"
};

// The parameters that belong to the whole instrument: the output's level and punch, then how
// notes play it (the note mode and its root, humanize, the gate), then which engine plays and
// cooks the recipe and whether the master's safety limiter holds its output under full scale,
// then the trigger that plays the stack from the kick in an audio input (on, threshold,
// sensitivity, retrigger time, band, dynamics, minimum velocity, the input's share of the output,
// whether the triggered stack's low end is lined up with the learned kick's).
enum class GlobalKey
{
    master, punch, noteMode, root, human, humanLevel, humanStart, humanTune, humanSeed, gate, gateRelease,
    engine, safety,
    trigger, triggerThreshold, triggerSensitivity, triggerRetrigger, triggerBand, triggerDynamics,
    triggerMinVelocity, triggerMix, triggerAlign
};

inline constexpr int numGlobalKeys = 22;
inline constexpr std::array<const char*, numGlobalKeys> globalIds {
    "master", "punch", "notemode", "root", "human", "hlevel", "hstart", "htune", "hseed", "gate", "gaterel",
    "engine", "safety",
    "trig", "trigthr", "trigsens", "trigret", "trigband", "trigdyn", "trigminv", "trigmix", "trigalign"
};

inline constexpr int numParameters = numSlotKeys * numSlots + numGlobalKeys;

// The settings a lock can protect from the tools, in the order the strip and the command-line
// tool list them: every knob's, and the polarity toggle's. Mute and reverse have none: no tool
// touches them.
inline constexpr int numLockableKeys = 18;
inline constexpr std::array<const char*, numLockableKeys> lockableKeys {
    "mix", "tune", "off", "pol", "eqlo", "eqmid", "eqhi", "hp", "lp", "drive", "clip",
    "atk", "dec", "pdrp", "pdrt", "gain", "strt", "end"
};

inline constexpr const char* masterId = globalIds[(size_t) GlobalKey::master];
inline constexpr const char* punchId = globalIds[(size_t) GlobalKey::punch];

// The global key with this ID; false for any other text.
inline bool globalKeyFromId (const juce::String& id, GlobalKey& key)
{
    for (int k = 0; k < numGlobalKeys; ++k)
        if (id == globalIds[(size_t) k])
        {
            key = (GlobalKey) k;
            return true;
        }
    return false;
}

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
