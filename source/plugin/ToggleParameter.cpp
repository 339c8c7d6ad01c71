/*
 * Flags a raw host value between 0 and 1 when it arrives, and a message-thread timer later reports
 * the held on/off state back.
 */
#include "plugin/ToggleParameter.h"

ToggleParameter::ToggleParameter (const juce::ParameterID& idToUse, const juce::String& nameToUse, bool defaultValue,
                                  const juce::AudioParameterBoolAttributes& attributes)
    : juce::AudioParameterBool (idToUse, nameToUse, defaultValue, attributes)
{
    addListener (this);
}

ToggleParameter::~ToggleParameter()
{
    removeListener (this);
}

void ToggleParameter::parameterValueChanged (int, float newValue)
{
    // Exact comparison ends the cycle: 0.45 sets the flag, and the 0 reported for it does not set
    // it again.
    if (newValue != 0.0f && newValue != 1.0f)
        reportPending.store (true);
}

void ToggleParameter::reportIfPending()
{
    // Cleared before reporting, so a value landing meanwhile waits for the next tick.
    if (reportPending.exchange (false))
        setValueNotifyingHost (getValue());
}

ToggleReports::ToggleReports (juce::AudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
        if (auto* toggle = dynamic_cast<ToggleParameter*> (p))
            toggles.push_back (toggle);
    startTimerHz (reportsPerSecond);
}

ToggleReports::~ToggleReports()
{
    stopTimer();
}

void ToggleReports::timerCallback()
{
    for (auto* toggle : toggles)
        toggle->reportIfPending();
}
