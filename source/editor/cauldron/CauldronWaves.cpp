#include "editor/cauldron/CauldronWaves.h"

#include "editor/cauldron/CauldronDesign.h"
#include "editor/theme/ThemePalette.h"
#include "editor/strip/TimelinePeaks.h"
#include "plugin/PluginProcessor.h"
#include "params/SlotTable.h"

#include <cmath>

// Every loaded layer as a mirrored bar graph on the brew, all on one baseline and one time
// axis, one thin bar every second pixel.
void CauldronWaves::paintBars (juce::Graphics& g, const DesignBox& b, const OrrinthProcessor& processor)
{
    const auto windowMs = processor.slots().getViewWindowMs();
    const auto fitted = (int) (196.0f * b.s);
    const auto columns = fitted < 2 ? 1 : fitted;
    const auto baseline = b.y (80.0f);
    const auto left = b.x (72.0f);

    for (int slot = 0; slot < processor.getActiveSlots(); ++slot)
    {
        const auto& peaks = processor.slots().getSlotPeaks (slot);
        const auto view = processor.slots().getSlotView (slot);
        if (processor.slots().getSlotSampleName (slot).isEmpty() || peaks.isEmpty() || view.numSamples <= 0)
            continue;

        const TimelinePeaks timeline (view, peaks);
        g.setColour (juce::Colour (slotSpecs[(size_t) slot].colour).interpolatedWith (theme::paper, 0.55f).withAlpha (0.75f));
        for (int j = 0; j < columns; j += 2)
        {
            const auto column = timeline.column (j * windowMs / columns, (j + 2) * windowMs / columns);
            if (column.span == TimelinePeaks::Span::before)
                continue;
            if (column.span == TimelinePeaks::Span::after)
                break;
            const auto half = juce::jmax (1.0f, 15.0f * b.s * column.peak);
            g.fillRect (left + (float) j, baseline - half, 1.4f, 2.0f * half);
        }
    }
}

// Everything the bars are drawn from: the box and density, the time axis, and each slot's
// sample, tune and offset.
CauldronWaves::Key CauldronWaves::keyOf (const DesignBox& b, const OrrinthProcessor& processor, const PixelGrid& grid)
{
    Key key {};
    size_t n = 0;
    const auto put = [&] (double v) { key[n++] = v; };
    const auto& slots = processor.slots();
    put (b.s);
    put (b.ox);
    put (b.oy);
    put (grid.scale);
    put (grid.offset.x);
    put (grid.offset.y);
    put (slots.sampleGeneration());
    put (slots.getViewWindowMs());
    put (processor.getActiveSlots());
    for (int slot = 0; slot < processor.getActiveSlots(); ++slot)
    {
        const auto view = slots.getSlotView (slot);
        put (view.numSamples);
        put (view.sampleRate);
        put (view.playbackRate);
        put (view.offsetMs);
        put (view.onsetSample);
        put (slots.getSlotPeaks (slot).size());
    }
    return key;
}

void CauldronWaves::paint (juce::Graphics& g, const DesignBox& b, const OrrinthProcessor& processor, const PixelGrid* grid)
{
    if (grid == nullptr)
    {
        paintBars (g, b, processor);
        return;
    }

    const auto now = keyOf (b, processor, *grid);
    if (sprite.isNull() || now != key)
    {
        // The brew's surface holds every bar; the caller clips them to it, as it does drawn bars.
        const auto surface = grid->pixels (b.rect (58.0f, 59.0f, 224.0f, 42.0f));
        origin = { std::floor (surface.getX()), std::floor (surface.getY()) };
        sprite = juce::Image (juce::Image::ARGB, (int) std::ceil (surface.getWidth()) + 2, (int) std::ceil (surface.getHeight()) + 2, true);
        juce::Graphics sg (sprite);
        sg.addTransform (grid->toPixels().translated (-origin));
        paintBars (sg, b, processor);
        key = now;
    }

    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f); // an image takes the opacity of the colour last set
    grid->drawImage (g, sprite, origin);
}
