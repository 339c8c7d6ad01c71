#include "BenchEditor.h"
#include "editor/window/OrrinthEditor.h"

#include <benchmark/benchmark.h>

// The whole editor window: one full repaint, and what it costs to keep open while nothing but
// the cauldron moves.

// A full repaint of the window at its design size (820 x 780) and at twice the density, three
// loaded slots on the cauldron page.
static void BM_EditorRepaint (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    benchedit::FullStack stack (3);
    OrrinthEditor editor (stack.proc);
    editor.setSize (820, 780);
    juce::Image image (juce::Image::RGB, (int) (820 * scale), (int) (780 * scale), true, juce::SoftwareImageType());
    benchedit::paintInto (editor, image, scale); // the caches are built once per window
    for (auto _ : state)
        benchedit::paintInto (editor, image, scale);
}
BENCHMARK (BM_EditorRepaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// An open, idle window: the cauldron steps and repaints its own area 30 times a second, with
// everything under it in that area (background, ripple, page). `idle_core_percent` is that
// frame's cost times 30, as a share of one core (goal: under 10 at the design size).
static void BM_EditorIdleCost (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    benchedit::FullStack stack (3);
    OrrinthEditor editor (stack.proc);
    editor.setSize (juce::roundToInt (820 * scale), juce::roundToInt (780 * scale));
    auto& cauldron = editor.getContent().getCauldronPage().getCauldron();
    // What the cauldron asks to be repainted each frame.
    const auto area = editor.getLocalArea (&cauldron, cauldron.animatedArea());

    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    benchedit::paintInto (editor, image, 1.0f);

    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = juce::Time::getHighResolutionTicks();
        cauldron.frame (CauldronComponent::tickSeconds);
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        editor.paintEntireComponent (g, true);
        seconds += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
    }
    state.counters["idle_core_percent"] = 100.0 * 30.0 * seconds / (double) juce::jmax ((juce::int64) 1, (juce::int64) state.iterations());
}
BENCHMARK (BM_EditorIdleCost)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
