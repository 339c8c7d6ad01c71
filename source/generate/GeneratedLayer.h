#pragma once

#include "generate/LayerGenerator.h"

class SlotBank;

// A generated layer as a slot holds it: its audio, a file that keeps it (so a host session
// and a formula name it like any sample), and its settings, so it can be opened and changed.
namespace generate
{
// "sub 48 Hz 3f9a01c2.wav": the layer's name and a hash of its settings, so the same settings
// always map to the same file. Any thread.
juce::String fileNameFor (const Settings&);

// Writes the layer as `target`, a 32-bit float WAV at the generator's rate, safely (hidden
// name, read back, then named); an existing target is never replaced. Message thread.
bool writeLayerFile (const juce::File& target, const juce::AudioBuffer<float>&);

// The layer's file in `folder` (created with its parents): an existing one of that name is
// kept as it is, else the audio is written as a 32-bit float WAV, read back and only then
// named. None when it cannot be written. Message thread (writes a file).
juce::File keepInFolder (const Settings&, const juce::AudioBuffer<float>&, const juce::File& folder);

// Renders the layer into the slot: the audio from memory, its file as the slot's path when
// `folder` is given and writable (else no path; a recipe still makes it again from the
// settings), and the settings marked on the slot. False only for a slot index out of range.
// Message thread.
bool installInto (SlotBank&, int slot, const Settings&, const juce::File& folder);
} // namespace generate
