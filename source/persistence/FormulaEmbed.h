#pragma once

#include <juce_data_structures/juce_data_structures.h>

class SlotBank;

namespace persistence
{
// All the audio one formula may carry, counted in FLAC bytes before Base64.
inline constexpr juce::int64 formulaEmbedBudget = 33554432; // 32 MiB

// The "EMBED" tree of a formula: for each active slot holding a sample, in slot order, its
// audio as Base64 FLAC, unless it would take the running total above the budget (a later,
// smaller slot may still fit), then the slots' alternate takes in the same way (see
// AlternateRecords.h). A slot the encoder refuses is left out. Never fails; the
// result may hold no property at all.
// Message thread.
juce::ValueTree embedSlotAudio (const SlotBank&, juce::int64 budgetBytes);
} // namespace persistence
