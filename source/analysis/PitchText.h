#pragma once

#include "analysis/SlotAnalysis.h"

#include <juce_core/juce_core.h>

// A MIDI note number as a note name with sharps and octave: 60 -> "C4", 33 -> "A1".
juce::String midiNoteText (int note);

// Any thread: what a layer plays, its detected pitch read at the given speed ("A1 +12c"),
// or "unpitched" when detection found nothing usable.
juce::String playedPitchText (const SlotAnalysis&, double tuneMultiplier);

// Any thread: the detected pitch in Hz when it is usable, else 0.
double usablePitchHz (const SlotAnalysis&);
