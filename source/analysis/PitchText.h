#pragma once

#include "analysis/SlotAnalysis.h"

#include <juce_core/juce_core.h>

// Any thread: what a layer plays, its detected pitch read at the given speed as a note name
// (see NoteNames.h; 55 Hz is "A0", "A0 +12c" when off the note),
// or "unpitched" when detection found nothing usable.
juce::String playedPitchText (const SlotAnalysis&, double tuneMultiplier);

// Any thread: the detected pitch in Hz when it is usable, else 0.
double usablePitchHz (const SlotAnalysis&);
