/*
 * Converts the parameter's normalised default to real units, which the slider works in.
 */
#include "editor/widgets/KnobDefault.h"

void returnToDefaultOnDoubleClick (juce::Slider& knob, const juce::RangedAudioParameter& parameter)
{
    knob.setDoubleClickReturnValue (true, (double) parameter.convertFrom0to1 (parameter.getDefaultValue()));
}
