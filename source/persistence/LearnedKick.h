#pragma once

#include "trigger/KickTemplate.h"

#include <juce_data_structures/juce_data_structures.h>

// The kick the trigger learned, kept on a recipe's root as one checked line of text, so it
// saves and loads with the host state, the recipe file and the formula.
namespace persistence
{
inline const juce::Identifier learnedKickProperty { "learnedKick" };

// Any thread: the learned kick the recipe tree holds; the empty template when it holds none
// (every recipe from before it was kept) or its line is damaged.
KickTemplate learnedKickOf (const juce::ValueTree&);

// Message thread (it changes a tree others may listen to): stores the kick, or removes it
// when nothing is learned, so a recipe without one is written as it always was.
void setLearnedKickIn (juce::ValueTree&, const KickTemplate&);
} // namespace persistence
