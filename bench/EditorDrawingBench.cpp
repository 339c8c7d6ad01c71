#include "editor/showcase/WidgetSheet.h"
#include "editor/theme/Theme.h"

#include <benchmark/benchmark.h>

// The main window's ripple, built once per window: what opening the editor pays for it.
static void BM_MakeRipple760 (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto image = theme::makeRipple (760, 9, 3);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK (BM_MakeRipple760)->Unit (benchmark::kMillisecond);

// One full repaint of every widget state through the look and feel, at 1x and at 2x (a
// high-density display), into a reused image, as a window repaint would.
static void BM_RepaintWidgetSheet (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    WidgetSheet sheet;
    sheet.setSize (760, 440);
    juce::Image image (juce::Image::RGB, (int) (760 * scale), (int) (440 * scale), true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        sheet.paintEntireComponent (g, true);
    }
}
BENCHMARK (BM_RepaintWidgetSheet)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// The wobbly outline of a slot panel, rebuilt on every repaint.
static void BM_WobblyRect (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto path = theme::wobblyRect ({ 4, 4, 300, 420 }, 301, 1.2f, 14.0f);
        benchmark::DoNotOptimize (path);
    }
}
BENCHMARK (BM_WobblyRect)->Unit (benchmark::kMicrosecond);
