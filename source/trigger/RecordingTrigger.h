#pragma once

#include "trigger/TriggerDetector.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// A whole recording through the detector, block by block exactly as the plug-in hears it, so
// the command line finds the very hits the plug-in would.
namespace recordingtrigger
{
struct Result
{
    std::vector<TriggerHit> hits; // onsets in the recording's samples
    KickTemplate learned;         // the template of the first pass (empty without learning)
    int latency = 0;
};

// Any thread. With `learn`, a first pass takes the template from the recording's own clear
// hits and a second pass matches every candidate against it.
Result detect (const juce::AudioBuffer<float>&, double sampleRate, const TriggerSettings&, bool learn,
               int blockSize = 512);
} // namespace recordingtrigger
