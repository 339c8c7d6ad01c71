#pragma once

#include <juce_core/juce_core.h>

// What the strip's controls are called where a name must stand alone: in tooltips and for
// screen readers, which cannot see which strip a knob sits in.
namespace controlnames
{
// The slot's name and the setting's, as "BASE tune" or "CORE eq low". Any thread.
juce::String setting (int slot, const juce::String& key);
} // namespace controlnames
