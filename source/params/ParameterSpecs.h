#pragma once

#include "params/ParameterIds.h"

#include <juce_core/juce_core.h>

#include <optional>

// Every parameter as data: its name, range, default, text and host version. The plug-in's
// parameter layout is built from this table, and the core's own value store starts from it.
enum class ParamKind
{
    continuous, // a float on a linear or skewed range
    timeOffset, // the time offset's cubic range
    toggle      // a bool: 0 or 1
};

struct SlotKeySpec
{
    SlotKey key;
    const char* suffix;   // " Tune": appended to the slot's title for the parameter's name
    ParamKind kind;
    float start, end, step, skew;
    float defaultValue;   // mix takes its default from the slot table instead
    juce::String (*text) (float);
    bool automatable;
    int version;          // the release that added it: 1, 2, 3 for the velocity keys, 6 for rr and out
    // Reads a typed text back where more than a number is accepted (a word); none: numbers only.
    std::optional<float> (*fromText) (const juce::String&) = nullptr;
};

struct GlobalSpec
{
    GlobalKey key;
    const char* name;     // the host's name for it
    ParamKind kind;
    float start, end, step, skew;
    float defaultValue;
    juce::String (*text) (float);
    int version;
    // Reads a typed text back where more than a number is accepted (a note name); none: numbers only.
    std::optional<float> (*fromText) (const juce::String&) = nullptr;
    // A setting of the recipe rather than of the performance (the engine) is not for a host to automate.
    bool automatable = true;
};

// Any thread: the name, range, default, text and version of one global parameter.
const GlobalSpec& globalSpec (GlobalKey);

inline constexpr int newestParameterVersion = 7;

// Any thread: the range, default, text and version of one per-slot key.
const SlotKeySpec& slotKeySpec (SlotKey);

// Any thread: the default of a per-slot parameter, in its own units.
float slotKeyDefault (SlotKey, int slot);

inline constexpr float masterDefault = 0.9f, masterMax = 1.25f;
inline constexpr float punchDefault = 0.0f;

// The time offset's range: cubic around 0 ms so small nudges get most of the travel,
// snapped to 0.1 ms.
juce::NormalisableRange<float> makeTimeOffsetRange();

// Any thread: the host's order of the parameters, release by release so a host's automation
// and saved projects keep their indices: each release's slot keys slot by slot, then its global
// ones (version 1: master and punch; version 2: none; version 4: the engine and the safety limiter). visit (key, slot) for a slot parameter,
// visitGlobal (key) for a global one.
template <typename SlotVisit, typename GlobalVisit>
void forEachParameterInHostOrder (SlotVisit&& visit, GlobalVisit&& visitGlobal)
{
    for (int version = 1; version <= newestParameterVersion; ++version)
    {
        for (int slot = 0; slot < numSlots; ++slot)
            for (int k = 0; k < numSlotKeys; ++k)
                if (slotKeySpec ((SlotKey) k).version == version)
                    visit ((SlotKey) k, slot);
        for (int g = 0; g < numGlobalKeys; ++g)
            if (globalSpec ((GlobalKey) g).version == version)
                visitGlobal ((GlobalKey) g);
    }
}

// A slot's setting named where it must stand alone (tooltips, screen readers, undo steps): the
// slot's name and the setting's, as "BASE tune" or "CORE eq low". Any thread.
juce::String slotSettingName (int slot, const juce::String& key);
