/*
 * Turns parameter values into the text shown for them and turns typed text back into values. The
 * show functions take a bare float and add a unit or a word, such as "OFF" near an end of a range.
 * readShown needs no table of units: it calls a parameter's own show function on candidate values
 * and compares what comes out with the typed text. A changed format therefore also changes what
 * can be read back. No state is kept between calls.
 */
#include "params/ParameterText.h"
#include "params/SlotRoute.h"

#include "params/NoteNames.h"

#include <cmath>
#include <cstdlib>

namespace paramtext
{
namespace
{
juce::String whole (float v) { return juce::String ((int) std::lround (v)); }
juce::String fixed (float v, int decimals) { return juce::String (v, decimals); }
} // namespace

juce::String percentOfUnit (float v) { return whole (v * 100.0f) + " %"; }
juce::String wholePercent (float v) { return whole (v) + " %"; }

juce::String semitones (float v)
{
    // Tiny values print as a clean zero rather than "-0.0".
    return fixed (std::abs (v) < 0.005f ? 0.0f : v, 1) + " st";
}

juce::String milliseconds (float v)
{
    // The switch sits at 99.95 because one decimal would already round up there: 99.94 shows "99.9
    // ms" and 99.96 shows "100 ms", not "100.0 ms". The absolute value gives negative times the
    // same cut.
    return (std::abs (v) >= 99.95f ? whole (v) : fixed (v, 1)) + " ms";
}

juce::String frequency (float v)
{
    return v < 1000.0f ? whole (v) + " Hz" : fixed (v / 1000.0f, 1) + " k";
}

juce::String decibels (float v) { return fixed (v, 1) + " dB"; }

juce::String attack (float v) { return v < 0.05f ? juce::String ("OFF") : fixed (v, 1) + " ms"; }

juce::String decay (float v)
{
    if (v >= 1900.0f)
        return "OFF";
    return (v >= 99.5f ? whole (v) : fixed (v, 1)) + " ms";
}

juce::String pitchDrop (float v) { return v < 0.05f ? juce::String ("OFF") : "+" + fixed (v, 1) + " st"; }

juce::String trimPercent (float v) { return fixed (v, 2) + " %"; }

// A negative value brings its own minus sign from the formatting, and zero takes no sign.
juce::String signedDecibels (float v) { return (v > 0.0f ? "+" : "") + fixed (v, 1) + " dB"; }

juce::String direction (bool reversed) { return reversed ? "REV" : "FWD"; }

juce::String wholeNumber (float v) { return whole (v); }

juce::String octaves (float v) { return v < 0.005f ? juce::String ("OFF") : fixed (v, 2) + " oct"; }

juce::String cents (float v) { return fixed (v, 1) + " c"; }

juce::String noteName (float v)
{
    // Rounded first, then held to the MIDI range 0..127, so 127.6 becomes 128 and is named as note
    // 127.
    return notenames::nameOf (juce::jlimit (0, 127, (int) std::lround (v)));
}

// A number keeps meaning what it always did, so "45" and "45.0" still give note 45.
std::optional<float> noteFromText (const juce::String& text)
{
    if (const auto note = notenames::noteFrom (text))
        return (float) *note;
    const auto s = text.trim().toStdString();
    char* end = nullptr;
    const auto v = std::strtod (s.c_str(), &end);
    // The empty check matters: strtod consumes nothing from empty text and leaves end at its
    // close, which would otherwise pass as the number 0. Trailing characters, "inf" and "nan" are
    // refused too.
    if (s.empty() || end != s.c_str() + s.size() || ! std::isfinite (v))
        return std::nullopt;
    return (float) juce::jlimit (0.0, 127.0, v);
}

juce::String noteMode (float v) { return v > 0.5f ? "CHROMATIC" : "ONE-SHOT"; }
juce::String takeOrder (float v) { return v > 0.5f ? "RANDOM" : "IN ORDER"; }

juce::String onOff (float v) { return v > 0.5f ? "ON" : "OFF"; }
// slotRouteOf sends NaN and out-of-range values to the main mix, so the index always lies inside
// the array.
juce::String outputRoute (float v) { return slotRouteNames[(size_t) slotRouteOf (v)]; }

std::optional<float> outputRouteFromText (const juce::String& text)
{
    const auto t = text.trim();
    for (int r = 0; r < numSlotRoutes; ++r)
        if (t.equalsIgnoreCase (slotRouteNames[(size_t) r]) || t == juce::String (r) || t == juce::String (r) + ".0")
            return (float) r;
    return std::nullopt;
}

juce::String engineName (float v) { return v > 0.5f ? "CLEAN" : "DESIGNED"; }
namespace
{
// A shown text's number (a leading '+' allowed) and its unit: what follows the number, in lower
// case without spaces ("20.0 k" -> 20, "k").
struct Reading
{
    double number;
    juce::String unit;
};

std::optional<Reading> readingOf (const juce::String& text)
{
    auto t = text.trim();
    if (t.startsWithChar ('+'))
        t = t.substring (1);
    // Both pointers look into t's own storage, so t must stay unchanged until the unit has been
    // copied out below.
    const auto* start = t.toRawUTF8();
    char* end = nullptr;
    const auto number = std::strtod (start, &end);
    if (end == start || ! std::isfinite (number))
        return std::nullopt;
    return Reading { number, juce::String (juce::CharPointer_UTF8 (end)).removeCharacters (" \t").toLowerCase() };
}

juce::String squeezed (const juce::String& text) { return text.removeCharacters (" \t").toLowerCase(); }
} // namespace

std::optional<float> readShown (juce::String (*show) (float), const juce::String& text, float low, float high)
{
    // The ends are compared as text first, since a word such as "OFF" holds no number to parse. If
    // both ends show the same text, low wins.
    for (const auto end : { low, high })
        if (squeezed (show (end)) == squeezed (text))
            return end;
    const auto typed = readingOf (text);
    if (! typed)
        return std::nullopt;
    // The scales a text can show a value at: as it is, as a percentage of a unit, in thousands.
    for (const auto scale : { 1.0, 0.01, 1000.0 })
    {
        // For a 0..1 level shown as a percentage, a bare "1" first tries 1.0, which shows "100 %"
        // and fails, then 0.01, which shows "1 %" and is returned.
        const auto v = (float) (typed->number * scale);
        if (! (v >= low && v <= high))
            continue;
        const auto shown = readingOf (show (v));
        // The allowance of 0.051 covers rounding to one decimal, at most 0.05 off, and the
        // relative part covers float error in large numbers. A candidate shown as a word has no
        // reading and never matches.
        if (shown && (typed->unit.isEmpty() || typed->unit == shown->unit)
            && std::abs (shown->number - typed->number) <= 0.051 + 1e-4 * std::abs (typed->number))
            return v;
    }
    // Reached when no scale reproduces the text: "12.4" for a whole percentage shows as "12 %", so
    // 12.4 itself is returned. The number is not limited to low..high here.
    return (float) typed->number;
}

std::optional<bool> readToggle (const juce::String& text, const juce::String& offText, const juce::String& onText)
{
    const auto t = text.trim();
    for (const auto on : { false, true })
        if (t.equalsIgnoreCase (on ? onText : offText) || t.equalsIgnoreCase (on ? "on" : "off")
            || t.equalsIgnoreCase (on ? "true" : "false"))
            return on;
    char* end = nullptr;
    const auto number = std::strtod (t.toRawUTF8(), &end);
    // Empty text must be ruled out, because strtod gives 0 for it and would make it read as off.
    // "1.0" is on, while "0.5" or "1 x" gives nothing.
    if (t.isNotEmpty() && *end == 0 && (number == 0.0 || number == 1.0))
        return number == 1.0;
    return std::nullopt;
}
} // namespace paramtext
