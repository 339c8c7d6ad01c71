/*
 * Holds the two constant tables that describe the parameters, one row per slot key and one per
 * global key, and the functions that read them. A key's enum value is its row index, so the tables
 * and the enums must keep the same order. Two things are not taken straight from a row: the mix
 * default, which comes from the slot table, and the time offset's curve, which makeTimeOffsetRange
 * builds from its own conversion functions. The version column also decides the host order,
 * because forEachParameterInHostOrder reads it through the two lookups here.
 */
#include "params/ParameterSpecs.h"

#include "params/ParameterText.h"

#include <cmath>

namespace
{
// Fills the text column for Mute, Invert and Reverse, so every slot row has a function that can be
// called. It gives an empty string whatever the value.
juce::String noText (float) { return {}; }

// In the order of SlotKey.
constexpr SlotKeySpec specs[numSlotKeys] {
    { SlotKey::mix,   " Mix",        ParamKind::continuous,   0.0f,     1.0f, 0.0f,  1.0f,     0.0f, paramtext::percentOfUnit,  true,  1 },
    { SlotKey::mute,  " Mute",       ParamKind::toggle,       0.0f,     1.0f, 1.0f,  1.0f,     0.0f, noText,                    true,  1 },
    { SlotKey::tune,  " Tune",       ParamKind::continuous, -12.0f,    12.0f, 0.01f, 1.0f,     0.0f, paramtext::semitones,      true,  1 },
    { SlotKey::off,   " Time",       ParamKind::timeOffset, -1000.0f, 1000.0f, 0.1f, 1.0f,     0.0f, paramtext::milliseconds,   true,  1 },
    { SlotKey::pol,   " Invert",     ParamKind::toggle,       0.0f,     1.0f, 1.0f,  1.0f,     0.0f, noText,                    true,  1 },
    { SlotKey::hp,    " HP",         ParamKind::continuous,  20.0f,  2000.0f, 1.0f,  0.35f,   20.0f, paramtext::frequency,      true,  1 },
    { SlotKey::lp,    " LP",         ParamKind::continuous, 200.0f, 20000.0f, 1.0f,  0.35f, 20000.0f, paramtext::frequency,     true,  1 },
    { SlotKey::eqlo,  " EQ Low",     ParamKind::continuous, -12.0f,    12.0f, 0.1f,  1.0f,     0.0f, paramtext::decibels,       true,  1 },
    { SlotKey::eqmid, " EQ Mid",     ParamKind::continuous, -12.0f,    12.0f, 0.1f,  1.0f,     0.0f, paramtext::decibels,       true,  1 },
    { SlotKey::eqhi,  " EQ High",    ParamKind::continuous, -12.0f,    12.0f, 0.1f,  1.0f,     0.0f, paramtext::decibels,       true,  1 },
    { SlotKey::drive, " Drive",      ParamKind::continuous,   0.0f,   100.0f, 0.5f,  1.0f,     0.0f, paramtext::wholePercent,   true,  1 },
    { SlotKey::clip,  " Clip",       ParamKind::continuous,   0.0f,   100.0f, 0.5f,  1.0f,     0.0f, paramtext::wholePercent,   true,  1 },
    { SlotKey::atk,   " Attack",     ParamKind::continuous,   0.0f,   200.0f, 0.1f,  0.35f,    0.0f, paramtext::attack,         true,  2 },
    { SlotKey::dec,   " Decay",      ParamKind::continuous,  20.0f,  2000.0f, 1.0f,  0.3f,  2000.0f, paramtext::decay,          true,  2 },
    { SlotKey::pdrp,  " Pitch Drop", ParamKind::continuous,   0.0f,    12.0f, 0.1f,  1.0f,     0.0f, paramtext::pitchDrop,      true,  2 },
    { SlotKey::pdrt,  " Drop Time",  ParamKind::continuous,   2.0f,   300.0f, 0.5f,  0.35f,   60.0f, paramtext::milliseconds,   true,  2 },
    { SlotKey::strt,  " Start",      ParamKind::continuous,   0.0f,   100.0f, 0.01f, 1.0f,     0.0f, paramtext::trimPercent,    false, 2 },
    { SlotKey::end,   " End",        ParamKind::continuous,   0.0f,   100.0f, 0.01f, 1.0f,   100.0f, paramtext::trimPercent,    false, 2 },
    { SlotKey::rev,   " Reverse",    ParamKind::toggle,       0.0f,     1.0f, 1.0f,  1.0f,     0.0f, noText,                    false, 2 },
    { SlotKey::gain,  " Gain",       ParamKind::continuous, -24.0f,    12.0f, 0.1f,  1.0f,     0.0f, paramtext::signedDecibels, true,  2 },
    { SlotKey::vsens, " Vel Sens",   ParamKind::continuous,   0.0f,   100.0f, 1.0f,  1.0f,   100.0f, paramtext::wholePercent,   true,  3 },
    { SlotKey::vlo,   " Vel Low",    ParamKind::continuous,   1.0f,   127.0f, 1.0f,  1.0f,     1.0f, paramtext::wholeNumber,    true,  3 },
    { SlotKey::vhi,   " Vel High",   ParamKind::continuous,   1.0f,   127.0f, 1.0f,  1.0f,   127.0f, paramtext::wholeNumber,    true,  3 },
    { SlotKey::vfade, " Vel Fade",   ParamKind::continuous,   0.0f,   127.0f, 1.0f,  1.0f,     0.0f, paramtext::wholeNumber,    true,  3 },
    { SlotKey::vtone, " Vel Tone",   ParamKind::continuous,   0.0f,     4.0f, 0.01f, 1.0f,     0.0f, paramtext::octaves,        true,  3 },
    { SlotKey::rr,    " Round Robin", ParamKind::toggle,      0.0f,     1.0f, 1.0f,  1.0f,     0.0f, paramtext::takeOrder,      false, 6 },
    { SlotKey::out,   " Out",        ParamKind::continuous,   0.0f,     2.0f, 1.0f,  1.0f,     0.0f, paramtext::outputRoute,    false, 6,
      paramtext::outputRouteFromText },
};

// In the order of GlobalKey.
constexpr GlobalSpec globals[numGlobalKeys] {
    { GlobalKey::master,      "Master",       ParamKind::continuous, 0.0f, masterMax, 0.0f, 1.0f, masterDefault, paramtext::percentOfUnit, 1 },
    { GlobalKey::punch,       "Punch",        ParamKind::continuous, 0.0f, 1.0f,      0.0f, 1.0f, punchDefault,  paramtext::percentOfUnit, 1 },
    { GlobalKey::noteMode,    "Note Mode",    ParamKind::toggle,     0.0f, 1.0f,      1.0f, 1.0f, 0.0f,          paramtext::noteMode,      3 },
    { GlobalKey::root,        "Root",         ParamKind::continuous, 0.0f, 127.0f,    1.0f, 1.0f, 36.0f,         paramtext::noteName,      3, paramtext::noteFromText },
    { GlobalKey::human,       "Humanize",     ParamKind::toggle,     0.0f, 1.0f,      1.0f, 1.0f, 0.0f,          paramtext::onOff,         3 },
    { GlobalKey::humanLevel,  "Human Level",  ParamKind::continuous, 0.0f, 3.0f,      0.1f, 1.0f, 1.0f,          paramtext::decibels,      3 },
    { GlobalKey::humanStart,  "Human Start",  ParamKind::continuous, 0.0f, 2.0f,      0.05f, 1.0f, 0.5f,         paramtext::milliseconds,  3 },
    { GlobalKey::humanTune,   "Human Tune",   ParamKind::continuous, 0.0f, 20.0f,     0.5f, 1.0f, 5.0f,          paramtext::cents,         3 },
    { GlobalKey::humanSeed,   "Human Seed",   ParamKind::continuous, 0.0f, 9999.0f,   1.0f, 1.0f, 1.0f,          paramtext::wholeNumber,   3 },
    { GlobalKey::gate,        "Gate",         ParamKind::toggle,     0.0f, 1.0f,      1.0f, 1.0f, 0.0f,          paramtext::onOff,         3 },
    { GlobalKey::gateRelease, "Gate Release", ParamKind::continuous, 1.0f, 500.0f,    0.1f, 0.4f, 30.0f,         paramtext::milliseconds,  3 },
    // A recipe that lacks these (saved before they existed) reads their defaults: the designed
    // engine, no limiter. A new recipe starts from the clean engine and the limiter on (newRecipeValues).
    { GlobalKey::engine,      "Engine",       ParamKind::toggle,     0.0f, 1.0f,      1.0f, 1.0f, 0.0f,          paramtext::engineName,    4, nullptr, false },
    { GlobalKey::safety,      "Safety Limiter", ParamKind::toggle,   0.0f, 1.0f,      1.0f, 1.0f, 0.0f,          paramtext::onOff,         4 },
    { GlobalKey::trigger,            "Trigger",              ParamKind::toggle,     0.0f, 1.0f,     1.0f, 1.0f, 0.0f,    paramtext::onOff,         5 },
    { GlobalKey::triggerThreshold,   "Trigger Threshold",    ParamKind::continuous, -80.0f, 0.0f,   0.1f, 1.0f, -36.0f,  paramtext::decibels,      5 },
    { GlobalKey::triggerSensitivity, "Trigger Sensitivity",  ParamKind::continuous, 0.0f, 1.0f,     0.0f, 1.0f, 0.5f,    paramtext::percentOfUnit, 5 },
    { GlobalKey::triggerRetrigger,   "Trigger Retrigger",    ParamKind::continuous, 5.0f, 1000.0f,  0.1f, 0.4f, 40.0f,   paramtext::milliseconds,  5 },
    { GlobalKey::triggerBand,        "Trigger Band",         ParamKind::continuous, 400.0f, 5000.0f, 1.0f, 0.5f, 2000.0f, paramtext::frequency,     5 },
    { GlobalKey::triggerDynamics,    "Trigger Dynamics",     ParamKind::continuous, 0.0f, 1.0f,     0.0f, 1.0f, 1.0f,    paramtext::percentOfUnit, 5 },
    { GlobalKey::triggerMinVelocity, "Trigger Min Velocity", ParamKind::continuous, 0.0f, 1.0f,     0.0f, 1.0f, 0.05f,   paramtext::percentOfUnit, 5 },
    { GlobalKey::triggerMix,         "Trigger Input Mix",    ParamKind::continuous, 0.0f, 1.0f,     0.0f, 1.0f, 0.0f,    paramtext::percentOfUnit, 5 },
    // How the stack is fitted to the recorded kick once, not a performance to automate.
    { GlobalKey::triggerAlign,       "Trigger Align",        ParamKind::toggle,     0.0f, 1.0f,     1.0f, 1.0f, 0.0f,    paramtext::onOff,         7, nullptr, false },
};
} // namespace

const SlotKeySpec& slotKeySpec (SlotKey key)
{
    // The row is picked by position alone; its key field is not compared. A row moved or inserted
    // out of step with SlotKey would hand back another setting's range and default without an
    // error, and a row left out at the end would be zero-filled, with null name and text pointers.
    return specs[(int) key];
}

const GlobalSpec& globalSpec (GlobalKey key)
{
    // By position again: GlobalKey::engine has the value 11, so it reads the twelfth row. The
    // table is constant and lives as long as the program, so callers may keep the reference.
    return globals[(int) key];
}

float slotKeyDefault (SlotKey key, int slot)
{
    // Mix is the one key whose default differs from slot to slot, so the 0 in its table row is not
    // what this returns. The slot is clamped first: -1 reads the first slot's default and numSlots
    // reads the last one's.
    if (key == SlotKey::mix)
        return slotSpecs[(size_t) juce::jlimit (0, numSlots - 1, slot)].mixDefault;
    // For the other keys the slot plays no part, so a slot out of range does no harm here.
    return slotKeySpec (key).defaultValue;
}

juce::NormalisableRange<float> makeTimeOffsetRange()
{
    auto fromNormalised = [] (float, float, float n)
    {
        // Moves the host's 0..1 onto -1..1, which puts 0 ms exactly at the middle of the travel.
        const auto c = 2.0f * n - 1.0f;
        // Cubing keeps the sign and flattens the curve round zero: 0.6 gives c = 0.2 and 8 ms,
        // 0.75 gives 125 ms, 1 gives 1000 ms. The range's bounds arrive as unnamed arguments and
        // are ignored, so a new limit has to be changed here, in the inverse below, in the
        // returned range and in the table's Time row.
        return 1000.0f * c * c * c;
    };
    auto toNormalised = [] (float, float, float v)
    {
        // The exact inverse of the curve above: 125 ms gives a cube root of 0.5 and so 0.75.
        // std::cbrt accepts negative values, where std::pow with a fractional exponent would give
        // NaN for the whole early half. The clamp keeps a value beyond 1000 ms, or a rounding
        // error at the ends, inside 0..1.
        return juce::jlimit (0.0f, 1.0f, (std::cbrt (v / 1000.0f) + 1.0f) * 0.5f);
    };
    auto snap = [] (float start, float end, float v)
    {
        // Rounds to whole tenths, halves away from zero: 12.34 becomes 123.4, then 123, then 12.3.
        // Clamping comes last, so the result stays within the bounds whatever was passed in: 1200
        // gives 1000.
        return juce::jlimit (start, end, std::round (v * 10.0f) / 10.0f);
    };
    // The order matters: from normalised first, then to normalised, then the snap. All three have
    // the same signature, so swapping them would still compile. This constructor takes no step
    // size, so the 0.1 ms grid comes from the snap function alone.
    return { -1000.0f, 1000.0f, fromNormalised, toNormalised, snap };
}

juce::String slotSettingName (int slot, const juce::String& key)
{
    // Only a placeholder value until the lookup succeeds: slotKeyFromName leaves it untouched when
    // it returns false, and it is not read then.
    SlotKey slotKey {};
    // The suffix carries a leading space for joining to a slot's title, so it is trimmed before
    // being put in lower case: "eqlo" finds " EQ Low" and gives "eq low". A key that names no slot
    // setting is used as it was passed.
    const auto setting = slotKeyFromName (key, slotKey) ? juce::String (slotKeySpec (slotKey).suffix).trim().toLowerCase() : key;
    // The slot is clamped as in slotKeyDefault, so a bad index names the nearest slot instead of
    // reading outside the table. The space is added back here because the trim removed the
    // suffix's own.
    return juce::String (slotSpecs[(size_t) juce::jlimit (0, numSlots - 1, slot)].name) + " " + setting;
}
