#include "BenchEditor.h"
#include "editor/cauldron/CauldronComponent.h"
#include "editor/strip/SlotComponent.h"
#include "editor/showcase/ShowcaseStage.h"
#include "plugin/PluginProcessor.h"
#include "params/SlotTable.h"

#include <benchmark/benchmark.h>

// What the editor pays per frame for its two busiest pictures: the cauldron, repainted 30
// times a second while it shows, and one slot strip, repainted whenever its sample or a
// time-axis setting changes.


// One frame at the page's cauldron size (788 x 178) and at 2x, ten loaded slots, four pours.
static void BM_CauldronFrame (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    benchedit::FullStack stack;
    CauldronComponent cauldron (stack.proc, 1);
    cauldron.setSize (788, 178);
    cauldron.setAnimationState (2.0f, 0.5f, 0.3f);
    for (int k = 0; k < 4; ++k)
        cauldron.addPour ({ 0.6f + 0.15f * (float) k, k, juce::Colour (slotSpecs[(size_t) k].colour) });

    juce::Image image (juce::Image::ARGB, (int) (788 * scale), (int) (178 * scale), true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        image.clear (image.getBounds());
        benchedit::paintInto (cauldron, image, scale);
    }
}
BENCHMARK (BM_CauldronFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// One repaint of a loaded strip with its knobs, at the shelf's strip size (254 x 436).
static void BM_StripRepaint (benchmark::State& state)
{
    benchedit::FullStack stack;
    const auto& row = slotSpecs[0];
    ShowcaseStage stage (std::make_unique<SlotComponent> (stack.proc, 0, row.name, row.subtitle, juce::Colour (row.colour)));
    stage.setSize (254, 436);

    juce::Image image (juce::Image::RGB, 254, 436, true, juce::SoftwareImageType());
    for (auto _ : state)
        benchedit::paintInto (stage, image, 1.0f);
}
BENCHMARK (BM_StripRepaint)->Unit (benchmark::kMillisecond);
