#pragma once

#include "editor/theme/PixelGrid.h"
#include "params/SlotTable.h"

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
    // With the window's pixel grid, laid down as a copy; without, the bars are drawn afresh.
    void paint (juce::Graphics&, const DesignBox&, const OrrinthProcessor&, const PixelGrid*);

    // Draws the bars straight into a context, clipped as the caller has it.
    static void paintBars (juce::Graphics&, const DesignBox&, const OrrinthProcessor&);

private:
    // Nine values for the box, the grid and the axis, six for each slot.
    using Key = std::array<double, 9 + 6 * numSlots>;
    static Key keyOf (const DesignBox&, const OrrinthProcessor&, const PixelGrid&);

    juce::Image sprite;
    juce::Point<float> origin;
    Key key {};
};
