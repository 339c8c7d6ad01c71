#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

// An on/off parameter (mute, polarity, reverse) that holds exactly 0 or 1. A host may write
// anything in between (a randomiser, a drawn automation line); the framework's bool parameter
// keeps that raw value and hands it back, while the sound and the saved state only know on or
// off, so a host that saved its 0.45 got 0 back on restore. This one reads back the value it
// acts on, and has the host told so afterwards, as if the user had clicked.
class ToggleParameter final : public juce::AudioParameterBool,
                              private juce::AudioProcessorParameter::Listener
{
public:
    // Message thread.
    ToggleParameter (const juce::ParameterID& idToUse, const juce::String& nameToUse, bool defaultValue,
                     const juce::AudioParameterBoolAttributes& attributes);
    ~ToggleParameter() override;

    // Any thread.
    float getValue() const override { return get() ? 1.0f : 0.0f; }

    // Message thread: tells the host the held value, if a value in between came since.
    void reportIfPending();

private:
    // Any thread, the audio thread included (a VST3 host's parameter queue): only a flag.
    void parameterValueChanged (int, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    std::atomic<bool> reportPending { false };
};

// Tells the host of every toggle's held value on the message thread, a few times a second: the
// wrappers ignore a change reported from inside their own set call, and the audio thread, where
// a host may set it, must not post messages. A value in between is rare (a randomiser, a drawn
// line), so the check runs seldom: every wake-up of an idle plug-in counts.
class ToggleReports : private juce::Timer
{
public:
    static constexpr int reportsPerSecond = 4;

    // Message thread.
    explicit ToggleReports (juce::AudioProcessor&);
    ~ToggleReports() override;

private:
    void timerCallback() override;
    std::vector<ToggleParameter*> toggles;
};
