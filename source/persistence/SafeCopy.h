#pragma once

#include <juce_core/juce_core.h>

namespace persistence
{
// Any thread but the audio thread. Copies `source` over `target` by way of a hidden file
// beside the target, moved into its place only once every byte is written and flushed: a copy
// that fails (a full disk, a folder that went) leaves the target as it was and no stray file.
// False on any failure.
bool copyReplacing (const juce::File& source, const juce::File& target);
} // namespace persistence
