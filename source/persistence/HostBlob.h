#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <limits>

namespace persistence
{
// How far a tree read from bytes may reach: its depth below the root, its trees and array
// items all told, and the properties of any one tree.
struct TreeBounds
{
    int depth;
    int nodes;
    int properties;
};

// Any thread but the audio thread: it allocates.
// Reads a tree in the framework's binary stream only after walking it with the given bounds.
// The framework's reader trusts its counts: damaged or hostile bytes can make it loop billions
// of times, reserve gigabytes or recurse until the stack runs out. Bytes that are truncated,
// malformed or beyond the bounds yield an invalid tree. The walk is linear in the bytes. Bytes
// after a complete tree are ignored, as the framework does.
juce::ValueTree readBoundedTree (const void* data, size_t numBytes, const TreeBounds&);

// The bounds of host blobs: recipe trees are two levels deep with about two hundred children.
inline constexpr int mostTreeDepth = 16;
inline constexpr int mostTreeNodes = 8192;
inline constexpr TreeBounds hostBlobBounds { mostTreeDepth, mostTreeNodes, std::numeric_limits<int>::max() };

// Any thread but the audio thread: a host blob read within those bounds; an invalid tree, so
// the restore changes nothing, when it is damaged.
juce::ValueTree readHostBlob (const void* data, size_t numBytes);
} // namespace persistence
