#pragma once

#include <juce_graphics/juce_graphics.h>

class OrrinthProcessor;

// The brew's colours: violet tones tinted toward the mix-weighted colour of the loaded
// ingredients, then swirled and flashed by the animation.
struct Brew
{
    juce::Colour liquid;  // the ingredients' weighted colour (a violet when there is none)
    float amount = 0.0f;  // how far the violet moves toward it, at most 0.7
    bool filled = false;  // some loaded ingredient is in the mix at all
    juce::Colour surface, deep, deepest;
};

// Loaded active slots weigh in with their "mix" value; mute does not count, so a muted layer
// still colours the brew. `stir` and `pulse` are the animation's swirl and flash levels.
Brew mixBrew (const OrrinthProcessor&, float time, float stir, float pulse);
