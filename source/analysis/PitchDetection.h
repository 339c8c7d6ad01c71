#pragma once

#include "analysis/SlotAnalysis.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Any thread: the hit's fundamental and how sure the tracker is of it, from 20 ms past the
// onset for at most 1.5 s. Writes pitchHz and pitchConfidence (0 and 0 when nothing usable).
void detectPitch (const juce::AudioBuffer<float>&, double sampleRate, int onsetSample, SlotAnalysis&);
