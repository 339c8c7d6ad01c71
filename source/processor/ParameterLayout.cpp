/*
 * Builds the full parameter set from which the processor's value tree is constructed. Most
 * per-slot floats come from one table looked up by key, while mix, the time offset and the
 * switches get their own construction calls. IDs and display names are derived from key and slot,
 * so the processor's constructor can find each value again through slotParamId. The order of the
 * add calls decides the order of the parameters; the order of the table rows has no effect on it.
 */
#include "processor/ParameterLayout.h"

#include "processor/ParameterIds.h"
#include "processor/ParameterText.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
using FloatAttrs = juce::AudioParameterFloatAttributes;
using TextFn = juce::String (*) (float);

// The text function is captured by value as a plain pointer, so the attributes stay valid after
// this call returns. The lambda's int is JUCE's maximum text length, which is ignored.
FloatAttrs textAttrs (TextFn fn, bool automatable = true)
{
    return FloatAttrs().withStringFromValueFunction ([fn] (float v, int) { return fn (v); })
                       .withAutomatable (automatable);
}

struct FloatSpec
{
    SlotKey key;
    const char* suffix;
    // A skew below 1 gives the low end more of the travel: HP at half travel is 20 + 1980 *
    // 0.5^(1/0.35), about 293 Hz rather than the linear 1010.
    float start, end, step, skew, defaultValue;
    TextFn text;
    bool automatable;
};

// The per-slot float parameters other than mix and the time offset, which need per-slot
// defaults or a custom range.
constexpr FloatSpec floatSpecs[] {
    { SlotKey::tune,  " Tune",       -12.0f,   12.0f, 0.01f, 1.0f,     0.0f, paramtext::semitones,      true },
    { SlotKey::hp,    " HP",          20.0f, 2000.0f, 1.0f,  0.35f,   20.0f, paramtext::frequency,      true },
    { SlotKey::lp,    " LP",         200.0f, 20000.0f, 1.0f, 0.35f, 20000.0f, paramtext::frequency,     true },
    { SlotKey::eqlo,  " EQ Low",     -12.0f,   12.0f, 0.1f,  1.0f,     0.0f, paramtext::decibels,       true },
    { SlotKey::eqmid, " EQ Mid",     -12.0f,   12.0f, 0.1f,  1.0f,     0.0f, paramtext::decibels,       true },
    { SlotKey::eqhi,  " EQ High",    -12.0f,   12.0f, 0.1f,  1.0f,     0.0f, paramtext::decibels,       true },
    { SlotKey::drive, " Drive",        0.0f,  100.0f, 0.5f,  1.0f,     0.0f, paramtext::wholePercent,   true },
    { SlotKey::clip,  " Clip",         0.0f,  100.0f, 0.5f,  1.0f,     0.0f, paramtext::wholePercent,   true },
    { SlotKey::atk,   " Attack",       0.0f,  200.0f, 0.1f,  0.35f,    0.0f, paramtext::attack,         true },
    { SlotKey::dec,   " Decay",       20.0f, 2000.0f, 1.0f,  0.3f,  2000.0f, paramtext::decay,          true },
    { SlotKey::pdrp,  " Pitch Drop",   0.0f,   12.0f, 0.1f,  1.0f,     0.0f, paramtext::pitchDrop,      true },
    { SlotKey::pdrt,  " Drop Time",    2.0f,  300.0f, 0.5f,  0.35f,   60.0f, paramtext::milliseconds,   true },
    { SlotKey::strt,  " Start",        0.0f,  100.0f, 0.01f, 1.0f,     0.0f, paramtext::trimPercent,    false },
    { SlotKey::end,   " End",          0.0f,  100.0f, 0.01f, 1.0f,   100.0f, paramtext::trimPercent,    false },
    { SlotKey::gain,  " Gain",       -24.0f,   12.0f, 0.1f,  1.0f,     0.0f, paramtext::signedDecibels, true },
};

// Linear search by key. Mix, the time offset and the switches have no row, so asking for them
// trips the assertion in a debug build and otherwise yields the first row, tune.
const FloatSpec& specFor (SlotKey key)
{
    for (const auto& s : floatSpecs)
        if (s.key == key)
            return s;
    jassertfalse;
    return floatSpecs[0];
}

juce::ParameterID pid (SlotKey key, int slot, int version) { return { slotParamId (key, slot), version }; }
// The slot must be 0 to 9, as the title array is indexed unchecked. The suffix brings its own
// leading space: slot 0 with " Tune" gives "Base Tune".
juce::String pname (const char* suffix, int slot) { return juce::String (slotTitles[(size_t) slot]) + suffix; }

std::unique_ptr<juce::RangedAudioParameter> makeFloat (SlotKey key, int slot, int version)
{
    const auto& s = specFor (key);
    return std::make_unique<juce::AudioParameterFloat> (pid (key, slot, version), pname (s.suffix, slot),
                                                        juce::NormalisableRange<float> (s.start, s.end, s.step, s.skew),
                                                        s.defaultValue, textAttrs (s.text, s.automatable));
}

std::unique_ptr<juce::RangedAudioParameter> makeBool (SlotKey key, const char* suffix, int slot, int version,
                                                     juce::AudioParameterBoolAttributes attrs = {})
{
    return std::make_unique<juce::AudioParameterBool> (pid (key, slot, version), pname (suffix, slot), false, attrs);
}
} // namespace

juce::NormalisableRange<float> makeTimeOffsetRange()
{
    auto fromNormalised = [] (float, float, float n)
    {
        // Maps 0..1 to -1..1 before cubing, so the centre is exactly 0 ms. Three quarters of the
        // travel gives c = 0.5 and 125 ms, an eighth of the full offset.
        const auto c = 2.0f * n - 1.0f;
        return 1000.0f * c * c * c;
    };
    auto toNormalised = [] (float, float, float v)
    {
        // The inverse of the cube: 125 ms gives a root of 0.5 and returns 0.75. std::cbrt accepts
        // negative offsets, where std::pow with a fractional exponent would give NaN.
        return juce::jlimit (0.0f, 1.0f, (std::cbrt (v / 1000.0f) + 1.0f) * 0.5f);
    };
    auto snap = [] (float start, float end, float v)
    {
        // Rounds to tenths first and clamps after, so 12.34 becomes 12.3 and the result stays
        // within the ends.
        return juce::jlimit (start, end, std::round (v * 10.0f) / 10.0f);
    };
    // Both conversions ignore the ends passed to them and use a fixed 1000, so changing these
    // limits means changing the lambdas too.
    return { -1000.0f, 1000.0f, fromNormalised, toNormalised, snap };
}

juce::AudioProcessorValueTreeState::ParameterLayout OrrinthProcessor::createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    const auto offsetRange = makeTimeOffsetRange();

    for (int slot = 0; slot < 10; ++slot)
    {
        // Playback squares this value, so the Base's default of 0.85 sounds at a gain of about
        // 0.72.
        layout.add (std::make_unique<juce::AudioParameterFloat> (pid (SlotKey::mix, slot, 1), pname (" Mix", slot),
                                                                 juce::NormalisableRange<float> (0.0f, 1.0f),
                                                                 slotMixDefaults[(size_t) slot],
                                                                 textAttrs (paramtext::percentOfUnit)));
        layout.add (makeBool (SlotKey::mute, " Mute", slot, 1));
        layout.add (makeFloat (SlotKey::tune, slot, 1));
        layout.add (std::make_unique<juce::AudioParameterFloat> (pid (SlotKey::off, slot, 1), pname (" Time", slot),
                                                                 offsetRange, 0.0f,
                                                                 textAttrs (paramtext::milliseconds)));
        layout.add (makeBool (SlotKey::pol, " Invert", slot, 1));
        for (auto key : { SlotKey::hp, SlotKey::lp, SlotKey::eqlo, SlotKey::eqmid, SlotKey::eqhi,
                          SlotKey::drive, SlotKey::clip })
            layout.add (makeFloat (key, slot, 1));
    }

    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { masterId, 1 }, "Master",
                                                             juce::NormalisableRange<float> (0.0f, 1.25f), 0.9f,
                                                             textAttrs (paramtext::percentOfUnit)));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { punchId, 1 }, "Punch",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f,
                                                             textAttrs (paramtext::percentOfUnit)));

    // The first loop adds 12 parameters per slot, then come master and punch; these 8 per slot
    // bring the total to 202, which is numParameters. They follow as a separate group with version
    // hint 2, which Audio Unit wrappers use for ordering, so the first 122 keep their positions.
    // Merging the loops would move them.
    for (int slot = 0; slot < 10; ++slot)
    {
        for (auto key : { SlotKey::atk, SlotKey::dec, SlotKey::pdrp, SlotKey::pdrt, SlotKey::strt, SlotKey::end })
            layout.add (makeFloat (key, slot, 2));
        layout.add (makeBool (SlotKey::rev, " Reverse", slot, 2,
                              juce::AudioParameterBoolAttributes()
                                  .withStringFromValueFunction ([] (bool on, int) { return paramtext::direction (on); })
                                  .withAutomatable (false)));
        layout.add (makeFloat (SlotKey::gain, slot, 2));
    }

    return layout;
}
