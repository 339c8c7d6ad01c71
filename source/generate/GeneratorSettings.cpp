#include "generate/GeneratorSettings.h"

#include <cmath>

namespace generate
{
namespace
{
// The shapes SUB and BODY share: how the sweep bends (0: an even fall in pitch, more: a fast
// drop that settles slowly), a rise before the level falls, a hold at full level, the fall's
// time to -40 dB (0: set by the length, as the layer always was) and a share of the level that
// falls five times as fast, for a two-stage decay.
#define SWEEP_AND_LEVEL_SHAPES \
    { "curve", "CURVE", 0.0f, 100.0f, 0.0f, 0.1f, "%" }, { "attack", "ATTACK", 0.0f, 20.0f, 0.0f, 0.1f, "ms" }, \
        { "hold", "HOLD", 0.0f, 1000.0f, 0.0f, 1.0f, "ms" }, { "decay", "DECAY", 0.0f, 3000.0f, 0.0f, 1.0f, "ms" }, \
        { "fast", "FAST", 0.0f, 90.0f, 0.0f, 0.1f, "%" },

// Ranges wide enough for every style the factory covers and then some, narrow enough that no
// corner of them makes something that is not a kick layer.
const Control subControls[] {
    { "start", "START", 20.0f, 500.0f, 160.0f, 0.1f, "Hz", nullptr, true },
    { "end", "END", 20.0f, 200.0f, 50.0f, 0.1f, "Hz", nullptr, true },
    { "sweep", "SWEEP", 1.0f, 1000.0f, 60.0f, 0.1f, "ms", nullptr, true },
    { "length", "LENGTH", 50.0f, 3000.0f, 700.0f, 1.0f, "ms", nullptr, true },
    { "drive", "DRIVE", 0.0f, 100.0f, 15.0f, 0.1f, "%" },
    SWEEP_AND_LEVEL_SHAPES
};
const Control bodyControls[] {
    { "wave", "WAVE", 0.0f, 1.0f, 0.0f, 1.0f, "", "SINE|TRIANGLE" },
    { "start", "START", 40.0f, 2000.0f, 420.0f, 0.1f, "Hz", nullptr, true },
    { "end", "END", 30.0f, 500.0f, 110.0f, 0.1f, "Hz", nullptr, true },
    { "sweep", "SWEEP", 1.0f, 300.0f, 25.0f, 0.1f, "ms", nullptr, true },
    { "length", "LENGTH", 20.0f, 1500.0f, 260.0f, 1.0f, "ms", nullptr, true },
    { "noise", "NOISE", 0.0f, 100.0f, 10.0f, 0.1f, "%" },
    SWEEP_AND_LEVEL_SHAPES
    { "drive", "DRIVE", 0.0f, 100.0f, 0.0f, 0.1f, "%" },
};
const Control clickControls[] {
    { "type", "TYPE", 0.0f, 1.0f, 0.0f, 1.0f, "", "IMPULSE|NOISE" },
    { "tone", "TONE", 200.0f, 16000.0f, 3200.0f, 1.0f, "Hz", nullptr, true },
    { "length", "LENGTH", 0.5f, 50.0f, 6.0f, 0.1f, "ms", nullptr, true },
    // How long the filter rings: 0 is the click as it always was.
    { "ring", "RING", 0.0f, 100.0f, 0.0f, 0.1f, "%" },
};
const Control noiseControls[] {
    { "tone", "TONE", 100.0f, 16000.0f, 6000.0f, 1.0f, "Hz", nullptr, true },
    { "attack", "ATTACK", 0.0f, 100.0f, 1.0f, 0.1f, "ms" },
    { "decay", "DECAY", 5.0f, 2000.0f, 150.0f, 1.0f, "ms", nullptr, true },
    // The filter's tone glides to this over the decay; 0 holds it.
    { "end", "END", 0.0f, 16000.0f, 0.0f, 1.0f, "Hz" },
};
#undef SWEEP_AND_LEVEL_SHAPES

struct KindTable
{
    const char* name;
    const Control* controls;
    int count, knobs;
};
const KindTable kinds[numKinds] {
    { "sub", subControls, (int) std::size (subControls), 5 },
    { "body", bodyControls, (int) std::size (bodyControls), 6 },
    { "click", clickControls, (int) std::size (clickControls), 3 },
    { "noise", noiseControls, (int) std::size (noiseControls), 3 },
};
static_assert (std::size (bodyControls) <= maxSettings);

const KindTable& tableOf (Kind k) { return kinds[(size_t) k]; }

// On the control's step and within its range; the step is a decimal one, so the text form of
// the value reads back to the very same float.
float held (const Control& c, float value)
{
    // Infinity becomes the default too, not the nearest limit. Only clamped gets here with such a
    // value, as set skips it.
    if (! std::isfinite (value))
        return c.defaultValue;
    // Rounded before it is limited, so a step can't carry the value out of range. With a step of
    // 0.1, 48.26 becomes 48.3.
    const auto stepped = std::round ((double) value / (double) c.step) * (double) c.step;
    return (float) juce::jlimit ((double) c.min, (double) c.max, stepped);
}

juce::String numberText (const Control& c, float value)
{
    if (c.step >= 1.0f)
        return juce::String (juce::roundToInt (value));
    // One decimal is enough for the tables' fractional step of 0.1; a finer step would be lost in
    // the text.
    const auto text = juce::String (value, 1);
    return text.endsWith (".0") ? text.dropLastCharacters (2) : text;
}

juce::String frequencyText (float hz)
{
    // Zeros are trimmed before the dot, so 6000 gives "6 kHz" while 10000 keeps the zero of "10
    // kHz".
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, 1).trimCharactersAtEnd ("0").trimCharactersAtEnd (".") + " kHz";
    return juce::String (juce::roundToInt (hz)) + " Hz";
}
} // namespace

const char* kindName (Kind k) { return tableOf (k).name; }

std::optional<Kind> kindNamed (const juce::String& name)
{
    for (int k = 0; k < numKinds; ++k)
        if (name.trim().equalsIgnoreCase (kinds[k].name))
            return (Kind) k;
    return std::nullopt;
}

int numControls (Kind k) { return tableOf (k).knobs; }

int numSettings (Kind k) { return tableOf (k).count; }

// An index out of range gives the nearest row, so a -1 from controlIndex would quietly pick the
// first control.
const Control& control (Kind k, int index) { return tableOf (k).controls[juce::jlimit (0, tableOf (k).count - 1, index)]; }

int controlIndex (Kind k, const juce::String& id)
{
    for (int i = 0; i < numSettings (k); ++i)
        if (id.trim().equalsIgnoreCase (control (k, i).id))
            return i;
    return -1;
}

Settings Settings::defaults (Kind k)
{
    Settings s;
    s.kind = k;
    for (int i = 0; i < numSettings (k); ++i)
        s.values[(size_t) i] = control (k, i).defaultValue;
    return s;
}

float Settings::get (const juce::String& id) const
{
    const auto i = controlIndex (kind, id);
    return i < 0 ? 0.0f : values[(size_t) i];
}

bool Settings::set (const juce::String& id, float value)
{
    const auto i = controlIndex (kind, id);
    if (i < 0)
        return false;
    if (std::isfinite (value))
        values[(size_t) i] = held (control (kind, i), value);
    return true;
}

Settings Settings::clamped() const
{
    Settings s;
    s.kind = juce::isPositiveAndBelow ((int) kind, numKinds) ? kind : Kind::sub;
    for (int i = 0; i < numSettings (s.kind); ++i)
        s.values[(size_t) i] = held (control (s.kind, i), values[(size_t) i]);
    return s;
}

juce::String Settings::toText() const
{
    juce::StringArray parts;
    for (int i = 0; i < numSettings (kind); ++i)
    {
        const auto& c = control (kind, i);
        if (i >= numControls (kind) && values[(size_t) i] == c.defaultValue)
            continue;
        parts.add (juce::String (c.id) + "=" + numberText (c, values[(size_t) i]));
    }
    return juce::String (kindName (kind)) + ":" + parts.joinIntoString (",");
}

float Settings::mainFrequency() const
{
    switch (kind)
    {
        case Kind::sub:
        case Kind::body: return get ("end");
        case Kind::click:
        case Kind::noise: return get ("tone");
    }
    return 0.0f;
}

juce::String Settings::layerName() const { return juce::String (kindName (kind)) + " " + frequencyText (mainFrequency()); }

double Settings::lengthSeconds() const
{
    switch (kind)
    {
        case Kind::sub:
        case Kind::body:
        case Kind::click: return get ("length") / 1000.0;
        // There is no length control here: the defaults of 1 ms and 150 ms make 0.151 s.
        case Kind::noise: return (get ("attack") + get ("decay")) / 1000.0;
    }
    return 0.0;
}

Parsed parse (const juce::String& text)
{
    const auto kindText = text.upToFirstOccurrenceOf (":", false, false).trim();
    const auto kind = kindNamed (kindText);
    if (! kind)
        return { std::nullopt, "unknown kind \"" + kindText + "\" (sub, body, click or noise)" };

    auto settings = Settings::defaults (*kind);
    // Empty when there is no colon, so "sub" alone gives the defaults.
    const auto rest = text.fromFirstOccurrenceOf (":", false, false);
    for (const auto& part : juce::StringArray::fromTokens (rest, ",", ""))
    {
        if (part.trim().isEmpty())
            continue;
        const auto id = part.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto valueText = part.fromFirstOccurrenceOf ("=", false, false).trim();
        if (controlIndex (*kind, id) < 0)
            return { std::nullopt, juce::String (kindName (*kind)) + " has no setting \"" + id + "\"" };
        const auto number = valueText.getCharPointer();
        auto end = number;
        const auto value = juce::CharacterFunctions::readDoubleValue (end);
        // The reader leaves `end` at the first character it can't use, so "48Hz" stops at the H
        // and is refused. Empty text leaves nothing over and needs its own test.
        if (valueText.isEmpty() || *end != 0 || ! std::isfinite (value))
            return { std::nullopt, "\"" + part.trim() + "\" is not a number" };
        // Limited while still a double, as 1e300 would not fit a float; it becomes 1e9, which set
        // holds to the control's maximum. A control named twice keeps the last value.
        settings.set (id, (float) juce::jlimit (-1.0e9, 1.0e9, value));
    }
    return { settings, {} };
}
} // namespace generate
