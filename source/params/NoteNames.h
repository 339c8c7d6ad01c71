#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Note names as the instrument writes and reads them everywhere: C1 is MIDI note 36 (middle C,
// note 60, is C3), as the ROOT parameter has always shown hosts and as most hosts' piano rolls
// count, so 55 Hz (note 33) is A0. Names take a sharp ("#") or a flat ("b"), any case, and an
// octave that may be negative: note 0 is C-2, note 127 is G8.
namespace notenames
{
inline constexpr int lowestOctave = -2; // the octave of note 0

// Any thread: the pitch class 0..11 (C..B, any whole number is wrapped) as "C", "C#", ... "B".
juce::String pitchClassName (int pitchClass);

// Any thread: a note number as a name with its octave: 36 -> "C1", 33 -> "A0", -1 -> "B-3".
juce::String nameOf (int note);

// Any thread: the pitch class of "C", "c#", "Db", "B" (surrounding spaces allowed), or nothing.
std::optional<int> pitchClassFrom (const juce::String& text);

// Any thread: the note a name means ("A1" -> 45, "Bb-1" -> 22, "C-2" -> 0), or a whole MIDI
// number as text ("45"); nothing for anything else or for a note outside 0..127.
std::optional<int> noteFrom (const juce::String& text);
} // namespace notenames
