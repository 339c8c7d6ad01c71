#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Any thread: the first sample of the hit. It starts right after the last quiet sample (below
// 2 % of the peak) that precedes the first loud one (30 % of the peak); 0 for silence.
int detectOnset (const juce::AudioBuffer<float>&);
