#include "plugin/PluginProcessor.h"
#include "plugin/ToggleParameter.h"

#include "params/ParameterSpecs.h"
#include "params/ParameterText.h"

namespace
{
using FloatAttrs = juce::AudioParameterFloatAttributes;
using TextFn = juce::String (*) (float);

FloatAttrs textAttrs (TextFn fn, bool automatable = true)
{
    return FloatAttrs().withStringFromValueFunction ([fn] (float v, int) { return fn (v); })
                       .withAutomatable (automatable);
}

std::unique_ptr<juce::RangedAudioParameter> makeSlotParameter (SlotKey key, int slot)
{
    const auto& s = slotKeySpec (key);
    const juce::ParameterID id { slotParamId (key, slot), s.version };
    const auto name = juce::String (slotSpecs[(size_t) slot].title) + s.suffix;

    switch (s.kind)
    {
        case ParamKind::toggle:
        {
            juce::AudioParameterBoolAttributes attrs;
            if (key == SlotKey::rev)
                attrs = attrs.withStringFromValueFunction ([] (bool on, int) { return paramtext::direction (on); })
                             .withAutomatable (false);
            return std::make_unique<ToggleParameter> (id, name, false, attrs);
        }
        case ParamKind::timeOffset:
            return std::make_unique<juce::AudioParameterFloat> (id, name, makeTimeOffsetRange(), s.defaultValue,
                                                                textAttrs (s.text, s.automatable));
        case ParamKind::continuous:
            break;
    }
    return std::make_unique<juce::AudioParameterFloat> (id, name, juce::NormalisableRange<float> (s.start, s.end, s.step, s.skew),
                                                        slotKeyDefault (key, slot), textAttrs (s.text, s.automatable));
}

std::unique_ptr<juce::RangedAudioParameter> makeGlobalParameter (GlobalKey key)
{
    const auto& s = globalSpec (key);
    const juce::ParameterID id { globalIds[(size_t) key], s.version };
    if (s.kind == ParamKind::toggle)
    {
        const auto text = s.text;
        return std::make_unique<ToggleParameter> (id, s.name, s.defaultValue > 0.5f,
                                                  juce::AudioParameterBoolAttributes().withStringFromValueFunction (
                                                      [text] (bool on, int) { return text (on ? 1.0f : 0.0f); }));
    }
    auto attrs = textAttrs (s.text);
    // Text that means nothing leaves the parameter at its default rather than at its lowest value.
    if (const auto fromText = s.fromText)
        attrs = attrs.withValueFromStringFunction ([fromText, fallback = s.defaultValue] (const juce::String& text)
                                                   { return fromText (text).value_or (fallback); });
    return std::make_unique<juce::AudioParameterFloat> (id, s.name, juce::NormalisableRange<float> (s.start, s.end, s.step, s.skew),
                                                        s.defaultValue, attrs);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout OrrinthProcessor::createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    forEachParameterInHostOrder ([&] (SlotKey key, int slot) { layout.add (makeSlotParameter (key, slot)); },
                                 [&] (GlobalKey key) { layout.add (makeGlobalParameter (key)); });
    return layout;
}
