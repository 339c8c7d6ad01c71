#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <iosfwd>

namespace cli
{
// Prints what a formula's recipe tree holds without applying it: slot count, elixir count,
// locks, the parameters that differ from their defaults, and per slot its path and whether
// (and how much) audio is stored, with the stored audio's format.
void reportFormula (const juce::File&, const juce::ValueTree& recipe, bool asJson, std::ostream&);
} // namespace cli
