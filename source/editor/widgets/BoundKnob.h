#pragma once

#include "editor/widgets/Knob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Message thread: a panel's knob as the header's are, bound to its parameter: styled in the
// colour, named after the parameter, stepped by `step`, its tooltip and caption set, both shown
// in `parent`, and a double-click back to the default. The attachment returned must be
// destroyed before the knob.
std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
    bindPanelKnob (juce::Component& parent, Knob&, juce::Label& caption, juce::AudioProcessorValueTreeState&,
                   const char* id, const char* captionText, double step, const char* tip, juce::Colour);
