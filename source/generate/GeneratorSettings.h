#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

// What a generated layer is made from: its kind and its controls, each within its own range.
// The first few of a kind are its panel's knobs; after them come shape settings (pitch curve,
// attack, hold, decay time and stages, drive, ring, filter glide) that the recipe text carries.
// Each shape setting's default is neutral, so a layer made before they existed sounds as it did. Plain data; any thread. Its one line of text ("sub:start=180,end=48,...") is how it
// travels: in recipes, formulas, the command line and the generated file's name.
namespace generate
{
enum class Kind
{
    sub,   // a sine swept from a start to an end frequency, softly saturated
    body,  // a sine or triangle with a fast sweep and a touch of noise
    click, // a short filtered impulse or noise click
    noise  // a filtered noise burst with its own attack and decay
};
inline constexpr int numKinds = 4;
inline constexpr int maxControls = 6;  // a kind's panel knobs
inline constexpr int maxSettings = 12; // a kind's panel knobs and shape settings

// One control of a kind. Choices (a wave, a click's type) are whole numbers from 0 and name
// their steps; everything else is held to `step`.
struct Control
{
    const char* id;
    const char* label;
    float min, max, defaultValue, step;
    const char* unit;             // "Hz", "ms", "%", or empty for a choice
    const char* choices = nullptr; // "SINE|TRIANGLE"
    bool logarithmic = false;     // frequencies and times feel even on a log scale
};

// Any thread.
const char* kindName (Kind);                 // "sub"
std::optional<Kind> kindNamed (const juce::String&);
int numControls (Kind); // the panel's knobs: the first settings of the kind
int numSettings (Kind); // every setting, the shape ones after the knobs
const Control& control (Kind, int index); // index below numSettings
int controlIndex (Kind, const juce::String& id); // -1 for none

struct Settings
{
    Kind kind = Kind::sub;
    std::array<float, maxSettings> values {};

    // The kind's defaults.
    static Settings defaults (Kind);

    float get (const juce::String& id) const;
    // Sets a control, held within its range and step as a parameter would be; false for an
    // unknown id (nothing changes). A value that is not a number leaves the control as it was.
    bool set (const juce::String& id, float value);

    // Every value within its range and on its step; anything else (not a number) becomes the
    // default. Settings read from anywhere go through this.
    Settings clamped() const;

    // "sub:start=180,end=48,sweep=60,length=700,drive=15": every knob in order, then the shape
    // settings that are off their neutral default.
    juce::String toText() const;
    // "sub 48 Hz": the kind and its main frequency, for the slot's name.
    juce::String layerName() const;
    // The main frequency in Hz: the sweep's end for SUB and BODY, the tone for CLICK and NOISE.
    float mainFrequency() const;
    // How long the layer lasts, in seconds.
    double lengthSeconds() const;

    bool operator== (const Settings& o) const { return kind == o.kind && values == o.values; }
    bool operator!= (const Settings& o) const { return ! operator== (o); }
};

// Reads "KIND" or "KIND:id=value,id=value" (controls not named keep their defaults; values
// beyond a range are held to it). On a fault, no settings and a message naming it.
struct Parsed
{
    std::optional<Settings> settings;
    juce::String problem;
};
Parsed parse (const juce::String& text);
} // namespace generate
