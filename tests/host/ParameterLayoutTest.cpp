/*
 * Pins the plugin's parameter list as a host sees it: position, id, name, version hint, range,
 * default, automation flag and text. Tables hold the expected values; hostIndex turns a table row
 * and a slot into a position, paramAt fetches the parameter there, and valueOf gives its value in
 * real units. The other tests look parameters up by id or walk the list, and check the cubic time
 * range, the text shown for a value and the value read back from a text. Each test builds its own
 * processor, so none depends on another's changes.
 */
#include "params/ParameterSpecs.h"
#include "params/ParameterText.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// The expected form of one key, shared by the ten slots: the slot number completes the id and the
// slot's title completes the name.
struct Expected
{
    // The id without its slot digit: "mix" in slot 3 becomes "mix3".
    const char* key;
    // Starts with a space because it is joined straight onto the title: "Base" and " Mix" give
    // "Base Mix".
    const char* suffix;
    int version;
    bool isBool;
    // In real units, not 0 to 1. A skew below 1 gives the low end of the range more travel.
    // Interval and skew are not compared for bool rows.
    float min, max, interval, skew, defaultValue;
    bool automatable;
    // The text at the default value. Null skips the check, as for mix, whose default varies by
    // slot.
    const char* defaultText;
};

// One row per per-slot key, in the order each slot's parameters are listed. mix's default
// depends on the slot and is checked separately; "off" has a cubic range (interval 0, skew 1).
const Expected perSlot[] {
    { "mix",   " Mix",        1, false,   0,     1,    0,    1,      0, true,  nullptr },
    { "mute",  " Mute",       1, true,    0,     1,    1,    1,      0, true,  nullptr },
    { "tune",  " Tune",       1, false, -12,    12, 0.01f,   1,      0, true,  "0.0 st" },
    { "off",   " Time",       1, false, -1000, 1000,   0,    1,      0, true,  "0.0 ms" },
    { "pol",   " Invert",     1, true,    0,     1,    1,    1,      0, true,  nullptr },
    { "hp",    " HP",         1, false,  20,  2000,    1, 0.35f,    20, true,  "20 Hz" },
    { "lp",    " LP",         1, false, 200, 20000,    1, 0.35f, 20000, true,  "20.0 k" },
    { "eqlo",  " EQ Low",     1, false, -12,    12, 0.1f,    1,      0, true,  "0.0 dB" },
    { "eqmid", " EQ Mid",     1, false, -12,    12, 0.1f,    1,      0, true,  "0.0 dB" },
    { "eqhi",  " EQ High",    1, false, -12,    12, 0.1f,    1,      0, true,  "0.0 dB" },
    { "drive", " Drive",      1, false,   0,   100, 0.5f,    1,      0, true,  "0 %" },
    { "clip",  " Clip",       1, false,   0,   100, 0.5f,    1,      0, true,  "0 %" },
    { "atk",   " Attack",     2, false,   0,   200, 0.1f, 0.35f,     0, true,  "OFF" },
    { "dec",   " Decay",      2, false,  20,  2000,    1, 0.3f,   2000, true,  "OFF" },
    { "pdrp",  " Pitch Drop", 2, false,   0,    12, 0.1f,    1,      0, true,  "OFF" },
    { "pdrt",  " Drop Time",  2, false,   2,   300, 0.5f, 0.35f,    60, true,  "60.0 ms" },
    { "strt",  " Start",      2, false,   0,   100, 0.01f,   1,      0, false, "0.00 %" },
    { "end",   " End",        2, false,   0,   100, 0.01f,   1,    100, false, "100.00 %" },
    { "rev",   " Reverse",    2, true,    0,     1,    1,    1,      0, false, "FWD" },
    { "gain",  " Gain",       2, false, -24,    12, 0.1f,    1,      0, true,  "0.0 dB" },
    { "vsens", " Vel Sens",   3, false,   0,   100,    1,    1,    100, true,  "100 %" },
    { "vlo",   " Vel Low",    3, false,   1,   127,    1,    1,      1, true,  "1" },
    { "vhi",   " Vel High",   3, false,   1,   127,    1,    1,    127, true,  "127" },
    { "vfade", " Vel Fade",   3, false,   0,   127,    1,    1,      0, true,  "0" },
    { "vtone", " Vel Tone",   3, false,   0,     4, 0.01f,   1,      0, true,  "OFF" },
    { "rr",    " Round Robin", 6, true,   0,     1,    1,    1,      0, false, "IN ORDER" },
    { "out",   " Out",        6, false,   0,     2,    1,    1,      0, false, "MAIN" },
};

// The globals added with the velocity keys, after them, in this order.
struct ExpectedGlobal
{
    // Compared whole, since a global has no slot digit to add.
    const char* id;
    const char* name;
    bool isBool;
    float min, max, defaultValue;
    const char* defaultText;
};
// Row g is expected at host position 252 + g, so a row inserted or moved here shifts the expected
// position of those after it.
const ExpectedGlobal laterGlobals[] {
    { "notemode", "Note Mode",    true,  0,    1,    0, "ONE-SHOT" },
    { "root",     "Root",         false, 0,  127,   36, "C1" },
    { "human",    "Humanize",     true,  0,    1,    0, "OFF" },
    { "hlevel",   "Human Level",  false, 0,    3,    1, "1.0 dB" },
    { "hstart",   "Human Start",  false, 0,    2,  0.5f, "0.5 ms" },
    { "htune",    "Human Tune",   false, 0,   20,    5, "5.0 c" },
    { "hseed",    "Human Seed",   false, 0, 9999,    1, "1" },
    { "gate",     "Gate",         true,  0,    1,    0, "OFF" },
    { "gaterel",  "Gate Release", false, 1,  500,   30, "30.0 ms" },
};

// Indexed by slot number, so the order must match the slots: slot 4 is "Rune" and its first
// parameter is "Rune Mix".
const char* const titles[] { "Base", "Core", "Spark", "Ember", "Rune", "Aether", "Soot", "Salt", "Venom", "Myrrh" };

// Host order: slot blocks of the first twelve keys, the two globals, slot blocks of the next
// eight, then slot blocks of the five velocity keys and the later globals, then each slot's
// alternates' order and output.
int hostIndex (int keyIndex, int slot)
{
    // Must come first: without it, key 25 in slot 3 would fall through to 202 + 15 + 5 = 222,
    // which is vsens4. Here it gives 271 + 6 + 0 = 277.
    if (keyIndex >= 25)
        return 271 + slot * 2 + (keyIndex - 25);
    // The blocks are grouped by slot, then by key: clip (key 11) in slot 3 is 3 * 12 + 11 = 47.
    if (keyIndex < 12)
        return slot * 12 + keyIndex;
    // The bases follow from the block sizes: 122 is 10 * 12 plus the two globals, and 202 is 122 +
    // 10 * 8. So rev (key 18) in slot 2 is 122 + 16 + 6 = 144, and vhi (key 22) in slot 2 is 202 +
    // 10 + 2 = 214.
    return keyIndex < 20 ? 122 + slot * 8 + (keyIndex - 12) : 202 + slot * 5 + (keyIndex - 20);
}

// The index must be within the list and name a ranged parameter, because the result of the cast is
// dereferenced without a check.
juce::RangedAudioParameter& paramAt (OrrinthProcessor& proc, int index)
{
    return *dynamic_cast<juce::RangedAudioParameter*> (proc.getParameters()[index]);
}

// getValue gives the normalised 0 to 1 value; the parameter's own range turns it back into
// decibels, hertz and so on.
float valueOf (const juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getValue()); }
} // namespace

TEST (ParameterLayout, EveryParameterInHostOrderWithItsRangeDefaultAndText)
{
    OrrinthProcessor proc;
    // Stops the test here if the count differs, since the fixed positions used below would then
    // point at the wrong parameters or past the end.
    ASSERT_EQ (proc.getParameters().size(), 292);

    for (int k = 0; k < 26; ++k)
        for (int slot = 0; slot < 10; ++slot)
        {
            const auto& e = perSlot[k];
            auto& p = paramAt (proc, hostIndex (k, slot));
            // Adds the parameter's id to a failure message, which would otherwise show only the
            // line inside the loops.
            SCOPED_TRACE (p.getParameterID());
            const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (&p);

            EXPECT_EQ (p.getParameterID(), juce::String (e.key) + juce::String (slot));
            EXPECT_EQ (p.getName (100), juce::String (titles[slot]) + e.suffix);
            EXPECT_EQ (withId->getVersionHint(), e.version);
            EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (&p) != nullptr, e.isBool);
            EXPECT_EQ (p.isAutomatable(), e.automatable);

            const auto& range = p.getNormalisableRange();
            EXPECT_FLOAT_EQ (range.start, e.min);
            EXPECT_FLOAT_EQ (range.end, e.max);
            // A bool parameter has just two values, so only its start and end are compared.
            if (! e.isBool)
            {
                EXPECT_FLOAT_EQ (range.interval, e.interval);
                EXPECT_FLOAT_EQ (range.skew, e.skew);
            }

            // Row 0 is mix, whose table default is a placeholder: slot 0 starts at 0.85, slot 1 at
            // 1.0 and the others at 0.7.
            const auto expectedDefault = k == 0 ? (slot == 0 ? 0.85f : slot == 1 ? 1.0f : 0.7f) : e.defaultValue;
            EXPECT_NEAR (p.convertFrom0to1 (p.getDefaultValue()), expectedDefault, 1e-4f);
            // The declared default and the value a new instance holds are separate things; both
            // must agree with the table.
            EXPECT_NEAR (valueOf (p), expectedDefault, 1e-4f);
            if (e.defaultText != nullptr)
            {
                EXPECT_EQ (p.getCurrentValueAsText(), e.defaultText);
            }
        }

    // The two globals follow 10 slots of 12 keys, so they take positions 120 and 121.
    auto& master = paramAt (proc, 120);
    auto& punch = paramAt (proc, 121);
    EXPECT_EQ (master.getParameterID(), "master");
    EXPECT_EQ (master.getName (100), "Master");
    EXPECT_FLOAT_EQ (master.getNormalisableRange().end, 1.25f);
    EXPECT_NEAR (valueOf (master), 0.9f, 1e-6f);
    EXPECT_EQ (master.getCurrentValueAsText(), "90 %");
    EXPECT_EQ (punch.getParameterID(), "punch");
    EXPECT_EQ (punch.getName (100), "Punch");
    EXPECT_EQ (punch.getCurrentValueAsText(), "0 %");
    for (auto* g : { &master, &punch })
        EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (g)->getVersionHint(), 1);

    // Literal positions on both sides of the block borders, which check the order without going
    // through hostIndex: 11 ends slot 0's first block, 12 starts slot 1's, 201 is 122 + 9 * 8 + 7,
    // and 202 opens the velocity keys.
    EXPECT_EQ (paramAt (proc, 11).getParameterID(), "clip0");
    EXPECT_EQ (paramAt (proc, 12).getParameterID(), "mix1");
    EXPECT_EQ (paramAt (proc, 122).getParameterID(), "atk0");
    EXPECT_EQ (paramAt (proc, 201).getParameterID(), "gain9");
    EXPECT_EQ (paramAt (proc, 202).getParameterID(), "vsens0");

    for (int g = 0; g < 9; ++g)
    {
        const auto& e = laterGlobals[g];
        // The velocity blocks end at 202 + 10 * 5 = 252, where these globals begin.
        auto& p = paramAt (proc, 252 + g);
        SCOPED_TRACE (e.id);
        EXPECT_EQ (p.getParameterID(), e.id);
        EXPECT_EQ (p.getName (100), e.name);
        EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (&p)->getVersionHint(), 3);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (&p) != nullptr, e.isBool);
        EXPECT_FLOAT_EQ (p.getNormalisableRange().start, e.min);
        EXPECT_FLOAT_EQ (p.getNormalisableRange().end, e.max);
        EXPECT_NEAR (valueOf (p), e.defaultValue, 1e-4f);
        EXPECT_EQ (p.getCurrentValueAsText(), e.defaultText);
    }

    // ALIGN comes after every parameter before it: off, and not for a host to automate.
    auto& align = paramAt (proc, 291);
    // Position 291 is 271 + 10 * 2, just after the last slot's pair, and the final index in a list
    // of 292.
    EXPECT_EQ (align.getParameterID(), "trigalign");
    EXPECT_EQ (align.getName (100), "Trigger Align");
    EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (&align)->getVersionHint(), 7);
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (&align), nullptr);
    EXPECT_FALSE (align.isAutomatable());
    EXPECT_EQ (align.getCurrentValueAsText(), "OFF");
}

// Checks the range on its own first, then the same snapping through a live parameter.
TEST (ParameterLayout, TimeOffsetRangeIsCubicAroundZeroAndSnapsToTenthMilliseconds)
{
    const auto range = makeTimeOffsetRange();
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.5f), 0.0f);
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.0f), -1000.0f);
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (1.0f), 1000.0f);
    // The cube at work: 0.75 is halfway from the centre to the top, and 0.5 cubed is 0.125, so the
    // value is 125 of 1000 ms. Small offsets near zero thus get most of the travel.
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.75f), 125.0f);
    // Values outside the range are held at its ends instead of giving a position below 0 or above
    // 1.
    EXPECT_FLOAT_EQ (range.convertTo0to1 (-5000.0f), 0.0f);
    EXPECT_FLOAT_EQ (range.convertTo0to1 (5000.0f), 1.0f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (0.05f), 0.1f);   // halves away from zero
    EXPECT_FLOAT_EQ (range.snapToLegalValue (-0.05f), -0.1f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (1234.0f), 1000.0f);

    OrrinthProcessor proc;
    struct Case { float set, expected; const char* text; };
    for (const auto c : { Case { 3.14f, 3.1f, "3.1 ms" }, Case { -0.06f, -0.1f, "-0.1 ms" },
                          Case { -250.0f, -250.0f, "-250 ms" }, Case { 99.94f, 99.9f, "99.9 ms" } })
    {
        // Takes real units, here milliseconds, and the full id with its slot digit.
        proc.setParamValue ("off4", c.set);
        EXPECT_NEAR (valueOf (*proc.parameterTree().getParameter ("off4")), c.expected, 1e-4f) << c.set;
        // Reads the same value by key and slot, so the lookup by id and the lookup by SlotKey must
        // agree.
        EXPECT_NEAR (proc.param (SlotKey::off, 4), c.expected, 1e-4f) << c.set;
        // The decimal is dropped for large offsets: 99.9 keeps it, -250 does not.
        EXPECT_EQ (proc.parameterTree().getParameter ("off4")->getCurrentValueAsText(), c.text);
    }
}

TEST (ParameterLayout, ValueTextsFollowEachParametersRules)
{
    OrrinthProcessor proc;
    struct Case { const char* id; float value; const char* text; };
    // Pairs sit on both sides of each switch in form: a decay of 1899 prints as a number and 1900
    // as OFF, 999 Hz turns into "1.0 k" at 1000, and a tune of -0.004 shows no minus sign.
    const Case cases[] {
        { "mix2", 0.85f, "85 %" },     { "master", 1.25f, "125 %" }, { "punch", 0.333f, "33 %" },
        { "tune3", -3.5f, "-3.5 st" }, { "tune3", -0.004f, "0.0 st" }, { "tune3", 12.0f, "12.0 st" },
        { "pdrt1", 60.0f, "60.0 ms" }, { "pdrt1", 150.0f, "150 ms" },
        { "hp0", 150.0f, "150 Hz" },   { "lp0", 999.0f, "999 Hz" },  { "lp0", 1000.0f, "1.0 k" }, { "lp0", 20000.0f, "20.0 k" },
        { "eqlo5", -3.0f, "-3.0 dB" }, { "eqhi5", 0.0f, "0.0 dB" },
        { "drive6", 37.0f, "37 %" },   { "clip6", 100.0f, "100 %" },
        { "atk7", 0.04f, "OFF" },      { "atk7", 0.1f, "0.1 ms" },  { "atk7", 12.3f, "12.3 ms" },
        { "dec8", 1899.0f, "1899 ms" }, { "dec8", 1900.0f, "OFF" }, { "dec8", 350.0f, "350 ms" }, { "dec8", 45.0f, "45.0 ms" },
        { "pdrp9", 0.04f, "OFF" },     { "pdrp9", 7.0f, "+7.0 st" },
        { "strt0", 12.5f, "12.50 %" }, { "end0", 100.0f, "100.00 %" },
        { "rev1", 1.0f, "REV" },       { "rev1", 0.0f, "FWD" },
        { "gain2", 3.0f, "+3.0 dB" },  { "gain2", 0.0f, "0.0 dB" },  { "gain2", -24.0f, "-24.0 dB" },
    };
    for (const auto& c : cases)
    {
        auto* p = proc.parameterTree().getParameter (c.id);
        ASSERT_NE (p, nullptr) << c.id;
        // The text is made from a normalised value, without setting the parameter, so the cases do
        // not affect one another.
        EXPECT_EQ (p->getText (p->convertTo0to1 (c.value), 0), c.text) << c.id << " = " << c.value;
    }

    // Thresholds apply to the raw value, whatever the parameter's step would snap it to.
    EXPECT_EQ (paramtext::attack (0.04f), "OFF");
    EXPECT_EQ (paramtext::pitchDrop (0.049f), "OFF");
    // Already takes the form without a decimal, although its magnitude is just under 100.
    EXPECT_EQ (paramtext::milliseconds (-99.95f), "-100 ms");
}

// A host that shows a parameter's text lets the producer type it back: every parameter's own
// texts read back to the value they show (at both ends, the default and between), and a few
// texts a producer types read as they mean.
TEST (ParameterLayout, EveryParametersTextReadsBackToItsValue)
{
    OrrinthProcessor p;
    for (auto* param : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        ASSERT_NE (ranged, nullptr);
        for (const auto normal : { 0.0f, 0.25f, 0.5f, 0.8f, 1.0f, ranged->getDefaultValue() })
        {
            const auto shown = ranged->getText (normal, 64);
            const auto read = ranged->getValueForText (shown);
            // Compares texts, not numbers, because a text is rounded and several values can share
            // one: a decay of 1900 and one of 2000 both show OFF, which reads back as 2000.
            EXPECT_EQ (ranged->getText (read, 64), shown) << ranged->getParameterID() << " reads \"" << shown << "\" as "
                                                            << ranged->convertFrom0to1 (read);
        }
    }

    // Returns the typed text's value in real units. The id must exist, as the parameter is used
    // without a null check.
    const auto typed = [&p] (const char* id, const char* text)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p.parameterTree().getParameter (id));
        return ranged->convertFrom0to1 (ranged->getValueForText (text));
    };
    EXPECT_NEAR (typed ("master", "55 %"), 0.55f, 1e-4f);
    // A bare number is taken in the unit shown, so 55 means 55 % and not 55 times full level.
    EXPECT_NEAR (typed ("master", "55"), 0.55f, 1e-4f);
    EXPECT_NEAR (typed ("lp0", "12.5 k"), 12500.0f, 1.0f);
    EXPECT_NEAR (typed ("lp0", "800 Hz"), 800.0f, 1.0f);
    EXPECT_NEAR (typed ("lp0", "800"), 800.0f, 1.0f);
    EXPECT_NEAR (typed ("tune0", "-3.5 st"), -3.5f, 1e-4f);
    // OFF is the top of the decay range, not zero.
    EXPECT_NEAR (typed ("dec0", "OFF"), 2000.0f, 1.0f);
    EXPECT_EQ (p.parameterTree().getParameter ("rev0")->getValueForText ("REV"), 1.0f);
    // Route names are read in either case and a route's number works too; an unknown word falls
    // back to 0, the main mix.
    for (const auto& [text, route] : { std::pair { "own", 1.0f }, { "BOTH", 2.0f }, { "Main", 0.0f }, { "1", 1.0f }, { "sideways", 0.0f } })
        EXPECT_EQ (typed ("out4", text), route) << text;
}
