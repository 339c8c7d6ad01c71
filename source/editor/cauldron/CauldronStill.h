#pragma once

#include "editor/cauldron/CauldronGlow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

struct CauldronFrame;

// The part of the cauldron's picture that never moves, kept as one opaque image at the display's
// pixel density: what the window shows behind the cauldron, the two rings and the vessel. A
// frame starts by laying it down as a straight copy instead of painting the window's background
// and a dozen shapes again thirty times a second. The glyphs and the glow lie between the rings
// and the vessel, so they come with the vessel's silhouette cut out of them.
// Message thread.
class CauldronStill
{
public:
    using Backdrop = std::function<void (juce::Graphics&)>;

    // What lies behind the cauldron, painted in its coordinates; none means the cauldron has no
    // still and paints every layer itself. Setting it again makes the still afresh.
    void setBackdrop (Backdrop);
    bool hasBackdrop() const noexcept { return backdrop != nullptr; }
    // Paints the backdrop alone, straight from its source (nothing without one).
    void paintBehind (juce::Graphics& g) const
    {
        juce::Graphics::ScopedSaveState state (g);
        if (backdrop != nullptr)
            backdrop (g);
    }
    // The window behind changed (a new background): the still is made again on the next frame.
    void invalidate() noexcept { still = {}; }

    // Paints what the backdrop, the rings, the glyphs, the glow and the vessel show in this frame,
    // for a component of `size` on the window's pixel grid. False, with nothing painted, when
    // there is no backdrop.
    bool paint (juce::Graphics&, const CauldronFrame&, juce::Point<int> size, const PixelGrid&, CauldronGlow&);

private:
    void make (const CauldronFrame&, juce::Point<int> size, const PixelGrid&);
    bool clearOfVessel (juce::Rectangle<int> pixels) const;
    static juce::Rectangle<int> findHidden (const juce::Image& outside, juce::Point<int> seed);

    Backdrop backdrop;
    // Both on the window's pixel grid.
    juce::Image still;   // the backdrop, the rings and the vessel
    juce::Image outside; // 255 where the vessel leaves the view free, 0 where it covers it
    juce::Rectangle<int> hidden; // in the component's units: the vessel covers all of it
    juce::Point<int> stillSize;
    PixelGrid stillGrid { 0.0f, {} };
    int version = 0; // counts the stills made, so the glow knows when its cut-out changed
};
