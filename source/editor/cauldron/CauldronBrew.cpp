/*
 * Averages the loaded slots' colours by mix level and tints three violet tones toward the result,
 * the summed weight setting how strongly. Stir and pulse then alter the finished tones.
 */
#include "editor/cauldron/CauldronBrew.h"

#include "editor/theme/ThemePalette.h"
#include "plugin/PluginProcessor.h"
#include "params/SlotTable.h"

#include <cmath>

namespace
{
const juce::Colour deepestBrew { 0xff24103a };
}

Brew mixBrew (const OrrinthProcessor& processor, float time, float stir, float pulse)
{
    float red = 0.0f, green = 0.0f, blue = 0.0f, weight = 0.0f;
    for (int slot = 0; slot < processor.getActiveSlots(); ++slot)
    {
        if (processor.slots().getSlotSampleName (slot).isEmpty())
            continue;
        const auto w = processor.param (SlotKey::mix, slot);
        const juce::Colour c (slotSpecs[(size_t) slot].colour);
        red += w * c.getFloatRed();
        green += w * c.getFloatGreen();
        blue += w * c.getFloatBlue();
        // The sum also sets the tint: one slot at 1 gives an amount of 0.4, and the 0.7 cap is
        // reached at 1.75.
        weight += w;
    }

    Brew brew;
    // The threshold keeps the divisions below away from zero.
    if (weight > 0.01f)
    {
        brew.liquid = juce::Colour::fromFloatRGBA (red / weight, green / weight, blue / weight, 1.0f);
        // Capped, so the brew always keeps some of its own violet.
        brew.amount = juce::jmin (0.7f, 0.4f * weight);
        brew.filled = true;
    }
    else
    {
        // amount stays 0 here, so the three tones remain untinted and only liquid takes this
        // colour.
        brew.liquid = theme::verdigris;
    }

    brew.surface = theme::violet.interpolatedWith (brew.liquid, brew.amount);
    brew.deep = theme::violetDeep.interpolatedWith (brew.liquid.darker (0.5f), brew.amount);
    brew.deepest = deepestBrew.interpolatedWith (brew.liquid.darker (0.8f), brew.amount);

    if (stir > 0.01f)
    {
        // Hue is counted in whole turns: at stir 1 it sways up to 0.22, about 79 degrees, either
        // way, roughly once a second.
        const auto turn = stir * 0.22f * std::sin (6.0f * time);
        brew.surface = brew.surface.withRotatedHue (turn);
        brew.deep = brew.deep.withRotatedHue (turn);
    }
    if (pulse > 0.01f)
        brew.surface = brew.surface.brighter (0.45f * pulse);
    return brew;
}
