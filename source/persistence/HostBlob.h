#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace persistence
{
// Any thread but the audio thread: it allocates.
// Reads a host blob (a tree in the framework's binary stream) only after walking it with
// bounds of our own. The framework's reader trusts its counts: a damaged or hostile blob can
// make it loop billions of times, reserve gigabytes or recurse until the stack runs out. A
// blob that is truncated, malformed or beyond the limits yields an invalid tree, so the
// restore changes nothing. Bytes after a complete tree are ignored, as the framework does.
juce::ValueTree readHostBlob (const void* data, size_t numBytes);

// The bounds: recipe trees are two levels deep with about two hundred children.
inline constexpr int mostTreeDepth = 16;
inline constexpr int mostTreeNodes = 8192;
} // namespace persistence
