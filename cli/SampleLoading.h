#pragma once

#include <juce_core/juce_core.h>

class OrrinthProcessor;

namespace cli
{
// Puts an audio file into a slot through the processor's own decoders; false if unreadable.
bool loadIntoSlot (OrrinthProcessor&, int slot, const juce::File&);
} // namespace cli
