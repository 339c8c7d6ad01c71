#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// How each parameter shows its value to the host and the editor.
namespace paramtext
{
// Any thread (hosts ask for texts from theirs).
juce::String percentOfUnit (float v);   // 0.85 -> "85 %"
juce::String wholePercent (float v);    // 37 -> "37 %"
juce::String semitones (float v);       // -3.5 -> "-3.5 st"
juce::String milliseconds (float v);    // 12.5 -> "12.5 ms", -250 -> "-250 ms"
juce::String frequency (float v);       // 150 -> "150 Hz", 1000 -> "1.0 k"
juce::String decibels (float v);        // -3 -> "-3.0 dB"
juce::String attack (float v);          // "OFF" below 0.05 ms
juce::String decay (float v);           // "OFF" from 1900 ms
juce::String pitchDrop (float v);       // "OFF" or "+7.0 st"
juce::String trimPercent (float v);     // "12.50 %"
juce::String signedDecibels (float v);  // "+3.0 dB", "0.0 dB"
juce::String direction (bool reversed); // "REV" / "FWD"
juce::String wholeNumber (float v);     // 64.4 -> "64"
juce::String octaves (float v);         // 1.5 -> "1.50 oct", "OFF" at 0
juce::String cents (float v);           // 5 -> "5.0 c"
juce::String noteName (float v);        // 36 -> "C1", 61 -> "C#3" (see NoteNames.h)
juce::String noteMode (float v);        // "ONE-SHOT" / "CHROMATIC"
juce::String onOff (float v);           // "OFF" / "ON"
juce::String takeOrder (float v);       // "IN ORDER" / "RANDOM": how a slot's alternates take turns
juce::String outputRoute (float v);     // 0 "MAIN", 1 "OWN", 2 "BOTH" (see SlotRoute.h)
juce::String engineName (float v);      // "DESIGNED" / "CLEAN"

// Any thread: the value typed text means, for parameters that take more than a number, or
// nothing when it means none.
std::optional<float> noteFromText (const juce::String&); // "A1" or "45" -> 45
std::optional<float> outputRouteFromText (const juce::String&); // "own" or "1" -> 1

// Any thread: what a text means for a parameter of low..high shown by `show`, so that every
// text the parameter shows reads back to its value: a word one end shows ("OFF"), a number in
// the unit the text gives or, bare, as the parameter would show it ("55 %" and "55" of a 0..1
// level are 0.55, "12.5 k" is 12500 Hz), else the number in the parameter's own units. Nothing
// when the text holds neither word nor number.
std::optional<float> readShown (juce::String (*show) (float), const juce::String& text, float low, float high);
// Any thread: a toggle's text: the word either state shows ("REV", "FWD"), on/off, true/false,
// or exactly 0 or 1 ("1.0"); nothing for anything else.
std::optional<bool> readToggle (const juce::String& text, const juce::String& offText, const juce::String& onText);
} // namespace paramtext
