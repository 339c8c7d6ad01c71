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

std::unique_ptr<juce::RangedAudioParameter> makeGlobalParameter (const char* id)
{
    const bool master = juce::String (id) == masterId;
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, master ? "Master" : "Punch",
                                                        juce::NormalisableRange<float> (0.0f, master ? masterMax : 1.0f),
                                                        master ? masterDefault : punchDefault,
                                                        textAttrs (paramtext::percentOfUnit));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout OrrinthProcessor::createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    forEachParameterInHostOrder ([&] (SlotKey key, int slot) { layout.add (makeSlotParameter (key, slot)); },
                                 [&] (const char* id) { layout.add (makeGlobalParameter (id)); });
    return layout;
}
