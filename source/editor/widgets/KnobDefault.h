#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A double-click on a knob returns it to its parameter's default. The slider wraps the jump in
// one drag notification, which its parameter attachment turns into one host gesture.
void returnToDefaultOnDoubleClick (juce::Slider&, const juce::RangedAudioParameter&);
