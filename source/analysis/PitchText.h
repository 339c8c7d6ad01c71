#pragma once

#include <juce_core/juce_core.h>

// A MIDI note number as a note name with sharps and octave: 60 -> "C4", 33 -> "A1".
juce::String midiNoteText (int note);
