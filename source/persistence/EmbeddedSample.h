#pragma once

#include "slots/SlotBank.h"

namespace persistence
{
// Message thread: a slot brought back from the Base64 FLAC audio a formula carries, named
// after its stored path. When that file is gone, the audio is also unpacked into the
// Ingredients folder (unless `unpack` is off) and the slot points at the unpacked file. False
// when the audio does not decode; the slot is then left as it was.
// Any thread but the audio thread: the FLAC bytes of a formula's Base64 text; empty when it
// does not decode.
juce::MemoryBlock flacFromBase64 (const juce::String& base64Flac);

bool loadEmbeddedSample (SlotBank&, int slot, const juce::String& base64Flac, const juce::String& storedPath,
                         bool unpack = true);
} // namespace persistence
