/*
 * Builds the processor's whole parameter set from the slot and global specs. createLayout walks
 * the keys in host order and hands each to one of two factories, which choose a toggle or a float
 * by the spec's kind. The small helpers above them attach the functions that show a value as text
 * and read typed text back; these run long after the layout is built, so they hold copies of what
 * they need.
 */
#include "plugin/PluginProcessor.h"
#include "plugin/ToggleParameter.h"

#include "params/ParameterSpecs.h"
#include "params/ParameterText.h"

namespace
{
using FloatAttrs = juce::AudioParameterFloatAttributes;
using TextFn = juce::String (*) (float);

// The text a parameter shows, and that text read back (a host's typed value): text that
// means nothing leaves the parameter at its default rather than at its lowest value.
FloatAttrs textAttrs (TextFn fn, const juce::NormalisableRange<float>& range, float defaultValue, bool automatable = true)
{
    // The ignored int is the longest text the host asks for. The range's ends are copied into the
    // reader because the range itself is a local of the caller.
    return FloatAttrs().withStringFromValueFunction ([fn] (float v, int) { return fn (v); })
                       .withValueFromStringFunction ([fn, low = range.start, high = range.end, defaultValue] (const juce::String& text)
                                                     { return paramtext::readShown (fn, text, low, high).value_or (defaultValue); })
                       .withAutomatable (automatable);
}

// A parameter that takes a word (a note name, an output) reads its typed text by its own rule.
FloatAttrs readingWords (FloatAttrs attrs, std::optional<float> (*fromText) (const juce::String&), float fallback)
{
    // Without a word reader the numeric one from textAttrs stays. With one, only the reading is
    // replaced, and the shown text and the automatable flag carry over.
    if (fromText == nullptr)
        return attrs;
    return attrs.withValueFromStringFunction ([fromText, fallback] (const juce::String& text) { return fromText (text).value_or (fallback); });
}

// A toggle reads back the word either state shows, as well as on/off and 0/1.
juce::AudioParameterBoolAttributes toggleAttrs (std::function<juce::String (bool)> show)
{
    return juce::AudioParameterBoolAttributes()
        .withStringFromValueFunction ([show] (bool on, int) { return show (on); })
        .withValueFromStringFunction ([show] (const juce::String& text)
                                      { return paramtext::readToggle (text, show (false), show (true)).value_or (false); });
}

std::unique_ptr<juce::RangedAudioParameter> makeSlotParameter (SlotKey key, int slot)
{
    const auto& s = slotKeySpec (key);
    // Saved state and host automation find a parameter by this ID, so a change in what slotParamId
    // returns would cut existing sessions off from their values.
    const juce::ParameterID id { slotParamId (key, slot), s.version };
    const auto name = juce::String (slotSpecs[(size_t) slot].title) + s.suffix;

    switch (s.kind)
    {
        case ParamKind::toggle:
        {
            // Toggles other than the two below keep the framework's own on/off text and stay
            // automatable.
            juce::AudioParameterBoolAttributes attrs;
            if (key == SlotKey::rev)
                attrs = toggleAttrs (paramtext::direction).withAutomatable (false);
            else if (key == SlotKey::rr)
                attrs = toggleAttrs ([] (bool on) { return paramtext::takeOrder (on ? 1.0f : 0.0f); }).withAutomatable (false);
            return std::make_unique<ToggleParameter> (id, name, false, attrs);
        }
        case ParamKind::timeOffset:
        {
            // This kind takes its range from makeTimeOffsetRange, not from the spec's start, end,
            // step and skew.
            const auto range = makeTimeOffsetRange();
            return std::make_unique<juce::AudioParameterFloat> (id, name, range, s.defaultValue,
                                                                textAttrs (s.text, range, s.defaultValue, s.automatable));
        }
        case ParamKind::continuous:
            // Leaves the switch for the float built below it.
            break;
    }
    const juce::NormalisableRange<float> range (s.start, s.end, s.step, s.skew);
    // The default may differ from slot to slot, so it is worked out once and serves both as the
    // parameter's default and as the fallback for text that cannot be read.
    const auto defaultValue = slotKeyDefault (key, slot);
    return std::make_unique<juce::AudioParameterFloat> (id, name, range, defaultValue,
                                                        readingWords (textAttrs (s.text, range, defaultValue, s.automatable), s.fromText, defaultValue));
}

std::unique_ptr<juce::RangedAudioParameter> makeGlobalParameter (GlobalKey key)
{
    const auto& s = globalSpec (key);
    const juce::ParameterID id { globalIds[(size_t) key], s.version };
    if (s.kind == ParamKind::toggle)
    {
        const auto text = s.text;
        // The spec keeps the default as a float, so 1.0 starts the toggle on and 0.0 starts it
        // off; the text function is likewise fed 1.0 or 0.0.
        return std::make_unique<ToggleParameter> (id, s.name, s.defaultValue > 0.5f,
                                                  toggleAttrs ([text] (bool on) { return text (on ? 1.0f : 0.0f); })
                                                      .withAutomatable (s.automatable));
    }
    const juce::NormalisableRange<float> range (s.start, s.end, s.step, s.skew);
    return std::make_unique<juce::AudioParameterFloat> (id, s.name, range, s.defaultValue,
                                                        readingWords (textAttrs (s.text, range, s.defaultValue), s.fromText, s.defaultValue));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout OrrinthProcessor::createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The order of these add calls becomes the parameters' index order, which hosts that address
    // parameters by index depend on.
    forEachParameterInHostOrder ([&] (SlotKey key, int slot) { layout.add (makeSlotParameter (key, slot)); },
                                 [&] (GlobalKey key) { layout.add (makeGlobalParameter (key)); });
    return layout;
}
