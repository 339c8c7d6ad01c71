#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// An on/off parameter (mute, polarity, reverse) that holds exactly 0 or 1. A host may write
// anything in between (a randomiser, a drawn automation line); the framework's bool parameter
// keeps that raw value and hands it back, while the sound and the saved state only know on or
// off, so a host that saved its 0.45 got 0 back on restore. This one reads back the value it
// acts on, and once the host's own call is over tells the host so, as if the user had clicked.
class ToggleParameter final : public juce::AudioParameterBool,
                              private juce::AudioProcessorParameter::Listener,
                              private juce::AsyncUpdater
{
public:
    ToggleParameter (const juce::ParameterID& idToUse, const juce::String& nameToUse, bool defaultValue,
                     const juce::AudioParameterBoolAttributes& attributes);
    ~ToggleParameter() override;

    float getValue() const override { return get() ? 1.0f : 0.0f; }

private:
    void parameterValueChanged (int, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void handleAsyncUpdate() override;
};
