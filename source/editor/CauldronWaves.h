#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

class OrrinthProcessor;
struct DesignBox;

// The layers' waveforms on the brew, a few hundred thin bars. They change
// only when a layer, its tune or its offset does, so they are drawn once into an image at the
// display's density and laid down as a copy in every frame until then. Message thread.
class CauldronWaves
{
public:
    // `asCopy` when the component sits on whole pixels; otherwise the bars are drawn afresh, as
    // a copy between pixels would blur them.
    void paint (juce::Graphics&, const DesignBox&, const OrrinthProcessor&, bool asCopy);

    // Draws the bars straight into a context, clipped as the caller has it.
    static void paintBars (juce::Graphics&, const DesignBox&, const OrrinthProcessor&);

private:
    using Key = std::array<double, 64>;
    static Key keyOf (const DesignBox&, const OrrinthProcessor&, float scale);

    juce::Image sprite;
    juce::Point<float> origin;
    Key key {};
};
