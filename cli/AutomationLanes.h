#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace cli
{
// One point of host automation: from output sample `sample` on, the parameter holds `value`
// (in its own units, as --set takes it).
struct AutomationPoint
{
    juce::String id;
    juce::int64 sample;
    float value;
};

// Removes every "--automate ID=SAMPLE:VALUE,..." from args and returns the lanes' texts in
// command-line order, or throws naming the option when one lacks its text. Message thread.
juce::StringArray takeAutomationLanes (juce::StringArray& args);

// Reads the lanes against the processor's parameters for a render of totalSamples: each lane
// one automatable parameter, its points in rising sample order within the render, each value
// within the parameter's range. Returns every point of every lane in sample order (lanes at the
// same sample in command-line order), or throws CliError naming the argument. Message thread.
std::vector<AutomationPoint> parseAutomationLanes (const juce::StringArray& lanes,
                                                   juce::AudioProcessorValueTreeState& parameters,
                                                   juce::int64 totalSamples);

// Writes a point's value as a host delivers automation: the value set and its listeners told,
// no gesture. Audio thread, between blocks.
void applyAutomationPoint (juce::AudioProcessorValueTreeState& parameters, const AutomationPoint& point);
} // namespace cli
