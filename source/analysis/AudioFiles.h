#pragma once

#include <juce_core/juce_core.h>

namespace theme
{
// Any thread.
// The file types a slot accepts, judged by name alone, so that a drag can be accepted or
// refused before anything is read.
inline bool looksLikeAudioFile (const juce::String& path)
{
    for (const auto* extension : { ".wav", ".aif", ".aiff", ".flac", ".ogg", ".mp3" })
        if (path.endsWithIgnoreCase (extension))
            return true;
    return false;
}
} // namespace theme
