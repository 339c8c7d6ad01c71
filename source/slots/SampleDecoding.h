#pragma once

#include "analysis/SlotAnalysis.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

// How a sample file becomes audio a slot can play, for the bank and for anything that looks at
// files before they are loaded (the sample browser): the same limits, the same decoding, the
// same detection. Any thread, each call on its own reader.
namespace sampledecoding
{
// At most ten seconds of a file, at most two channels (more are folded to the first two),
// non-finite values as silence. nullopt when the reader claims something no real sample has
// or the decoder gives up.
std::optional<juce::AudioBuffer<float>> decode (juce::AudioFormatReader&);

// Onset and (unless told not to) pitch detection of a decoded sample at its own rate.
SlotAnalysis analyse (const juce::AudioBuffer<float>&, double sampleRate, bool withPitch = true);

// Every format a slot reads (WAV, AIFF, FLAC, Ogg Vorbis, MP3) registered in a manager.
void registerFormats (juce::AudioFormatManager&);
} // namespace sampledecoding
