#pragma once

#include <juce_data_structures/juce_data_structures.h>

class SlotBank;

// The slots' alternate takes in a saved recipe: one "TAKE" child of "SAMPLES" per take past a
// slot's own sample, in take order, with its slot, its path and the tools' correction
// ("shift" in ms, "inverted"); a formula's "EMBED" carries a take's audio as "takeS_K" (slot S,
// take K). A recipe without alternates holds none of these, so it reads and writes as before.
namespace persistence
{
// Any thread: the embed property of take 1..7 of a slot, "take3_2".
juce::Identifier takeProperty (int slot, int take);

// Message thread: every slot's takes as the bank holds them, in place of those written before.
void writeAlternateRecords (juce::ValueTree& samples, const SlotBank&);
// Message thread: the slot's takes as the recipe names them, each from its file, else from the
// audio the formula carries (unpacked into the Ingredients folder unless `writeFiles` is off),
// else missing under its path to be relinked. The slot's takes from before go.
void restoreAlternates (SlotBank&, int slot, const juce::ValueTree& samples, const juce::ValueTree& embed, bool writeFiles = true);
// Message thread: the active slots' takes as Base64 FLAC into a formula's embed, while the
// running total (`used`, FLAC bytes) stays within the budget.
void embedAlternateAudio (juce::ValueTree& embed, const SlotBank&, juce::int64& used, juce::int64 budgetBytes);
} // namespace persistence
