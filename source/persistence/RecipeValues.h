#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace persistence
{
// Any thread.
inline const juce::Identifier elixirCountProperty { "elixirCount" };
inline const juce::Identifier activeSlotsProperty { "activeSlots" };
inline const juce::String lockPrefix { "lock_" };

// A recipe's numbers arrive typed from a host blob and as text from a formula file, and from
// strangers either way: only a finite number, or text that is wholly one, counts as a number.
std::optional<double> numberIn (const juce::var&);

// The elixir count stored in a recipe tree, 0 when absent or unusable, never negative and
// always one below the largest int so the next cook can count on.
int elixirCountOf (const juce::ValueTree&);
} // namespace persistence
