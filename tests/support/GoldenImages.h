#pragma once

#include <juce_graphics/juce_graphics.h>

// Comparing a rendered picture with its committed reference.
//
// The references live in tests/golden/. They are never rewritten by a normal run; to accept a
// deliberate change of the look, regenerate them and review the new PNGs before committing:
//
//     ORRINTH_UPDATE_GOLDEN=1 build/tests/orrinth-tests --gtest_filter='*Golden*'
//
// A failed comparison leaves the actual picture and a difference map in build/tests/golden-out/.
namespace golden
{
struct Difference
{
    double meanAbs = 0.0;       // mean absolute difference per colour channel, in 0..255 levels
    double strongFraction = 0.0; // fraction of pixels with some channel off by more than 64 levels
    bool sameSize = true;
};

Difference compare (const juce::Image& actual, const juce::Image& reference);

// The tolerance: small enough to catch a moved widget or a changed colour, loose enough for
// last-bit differences of the maths library on another CPU.
bool withinTolerance (const Difference&);

// A picture of where the two differ: black where equal, brighter where they part.
juce::Image differenceMap (const juce::Image& actual, const juce::Image& reference);

bool updateRequested(); // ORRINTH_UPDATE_GOLDEN=1
juce::File referenceFolder();
juce::File outputFolder();

bool writePng (const juce::Image&, const juce::File&);
} // namespace golden
