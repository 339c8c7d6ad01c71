#include "plugin/ToggleParameter.h"

ToggleParameter::ToggleParameter (const juce::ParameterID& idToUse, const juce::String& nameToUse, bool defaultValue,
                                  const juce::AudioParameterBoolAttributes& attributes)
    : juce::AudioParameterBool (idToUse, nameToUse, defaultValue, attributes)
{
    addListener (this);
}

ToggleParameter::~ToggleParameter()
{
    cancelPendingUpdate();
    removeListener (this);
}

void ToggleParameter::parameterValueChanged (int, float newValue)
{
    // Only a value in between needs the host told; the wrappers ignore a change reported from
    // inside their own set call, hence the message-thread callback. Rare, so the message posted
    // from the audio thread (a VST3 host's parameter queue) costs nothing in practice.
    if (newValue != 0.0f && newValue != 1.0f)
        triggerAsyncUpdate();
}

void ToggleParameter::handleAsyncUpdate()
{
    setValueNotifyingHost (getValue());
}
