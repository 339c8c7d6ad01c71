#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// Title-case slot names used inside parameter names ("Base Mix") and status messages.
inline constexpr std::array<const char*, 10> slotTitles {
    "Base", "Core", "Spark", "Ember", "Rune", "Aether", "Soot", "Salt", "Venom", "Myrrh"
};

// Default of each slot's "mix": the Base sits a little back, the Core fully up.
inline constexpr std::array<float, 10> slotMixDefaults {
    0.85f, 1.0f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f
};

// The time offset's range: cubic around 0 ms so small nudges get most of the travel,
// snapped to 0.1 ms.
juce::NormalisableRange<float> makeTimeOffsetRange();
