#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace persistence
{
// Any thread.
inline const juce::Identifier elixirCountProperty { "elixirCount" };
inline const juce::Identifier activeSlotsProperty { "activeSlots" };
inline const juce::String lockPrefix { "lock_" };
inline const juce::Identifier keyProperty { "key" }; // the key MATCH TUNE tunes to, as "A" or "C#"

// A recipe's numbers arrive typed from a host blob and as text from a formula file, and from
// strangers either way: only a finite number, or text that is wholly one, counts as a number.
std::optional<double> numberIn (const juce::var&);

// The elixir count stored in a recipe tree, 0 when absent or unusable, never negative and
// always one below the largest int so the next cook can count on.
int elixirCountOf (const juce::ValueTree&);

// The key's pitch class (0 C .. 11 B) stored in a recipe tree, or none when none was chosen
// (every recipe from before the key was kept) or the stored one names no key.
std::optional<int> keyOf (const juce::ValueTree&);

// Stores the key, or removes it for none, so a recipe without one is written as it always was.
void setKeyIn (juce::ValueTree&, std::optional<int> pitchClass, juce::UndoManager* = nullptr);
} // namespace persistence
