#pragma once

#include <juce_core/juce_core.h>

namespace persistence
{
// Any thread.
// Where the instrument keeps what it writes: elixirs and unpacked ingredients under the
// user's music folder, formulas under the documents folder. Nothing here creates them.
inline juce::File orrinthMusicFolder()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("Orrinth");
}

// Where a formula's stored audio is unpacked when its own file is gone.
inline juce::File ingredientsFolder() { return orrinthMusicFolder().getChildFile ("Ingredients"); }

// Where generated layers are kept as files, so hosts and formulas can name them like any sample.
inline juce::File generatedFolder() { return orrinthMusicFolder().getChildFile ("Generated"); }

// Where every cook writes its elixir.
inline juce::File elixirFolder() { return orrinthMusicFolder().getChildFile ("Elixirs"); }

inline juce::File formulaFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Orrinth");
}
} // namespace persistence
