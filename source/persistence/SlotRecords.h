#pragma once

#include <juce_data_structures/juce_data_structures.h>

class SlotBank;

// The slots' part of a saved recipe, the "SAMPLES" child: each slot's source path as "slotN"
// and, for a generated layer, its settings as "genN" (absent for every other slot, so recipes
// without generated layers read and write exactly as they always did).
namespace persistence
{
// Any thread.
juce::Identifier slotProperty (int slot);      // "slot3"
juce::Identifier generatorProperty (int slot); // "gen3"

// Any thread: the file a stored path names when it is worth opening (absolute, holding
// bytes), else an invalid file.
juce::File readableFileAt (const juce::String& storedPath);

// One slot's record: its path, and its generator settings or none. Message thread.
void writeSlotRecord (juce::ValueTree& samples, int slot, const juce::String& path, const juce::String& generator);
// Every slot's record as the bank holds it. Message thread.
void writeSlotRecords (juce::ValueTree& samples, const SlotBank&);

// A slot as the recipe names it: from its file; else, for a generated layer, made again from
// its settings (the generator gives the very samples it gave before); else from the audio the
// recipe carries; else missing under its path. A slot the
// recipe leaves empty is emptied. With `writeFiles` off nothing is written to disk (stored audio
// is not unpacked, a layer made again gets no file): a preview that must leave no trace.
// Message thread.
// The slot's alternate takes come back with it (see AlternateRecords.h).
void restoreSlot (SlotBank&, int slot, const juce::ValueTree& samples, const juce::ValueTree& embed, bool writeFiles = true);
// The slot's own sample alone, as restoreSlot brings it back. Message thread.
void restoreSampleOf (SlotBank&, int slot, const juce::ValueTree& samples, const juce::ValueTree& embed, bool writeFiles = true);
} // namespace persistence
