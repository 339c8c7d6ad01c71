#include "generate/LayerGenerator.h"
#include "library/FormulaPreview.h"

#include <benchmark/benchmark.h>

// Generating one second of each kind of layer at 48 kHz, and a factory formula's preview from
// its file to a kick ready to play (what a click in LOAD's list waits for before it sounds).
static void BM_GenerateLayer (benchmark::State& state)
{
    const char* const settings[] { "sub:length=1000,drive=40", "body:length=1000,noise=30", "noise:attack=5,decay=995",
                                   "click:type=1,length=50" };
    const auto parsed = generate::parse (settings[state.range (0)]).settings.value();
    for (auto _ : state)
        benchmark::DoNotOptimize (generate::render (parsed));
    state.SetLabel (parsed.layerName().toStdString() + ", " + std::to_string (parsed.lengthSeconds()).substr (0, 5) + " s");
}
BENCHMARK (BM_GenerateLayer)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);

static void BM_FormulaPreview (benchmark::State& state)
{
    const char* const formulas[] { "House/Club Thump", "Trap 808/Long 808", "Cinematic/Impact Boom" };
    const auto file = juce::File (ORRINTH_FACTORY_DIR).getChildFile (juce::String (formulas[state.range (0)]) + ".kickformula");
    for (auto _ : state)
        benchmark::DoNotOptimize (FormulaPreview::renderUncached (file, 48000.0));
    state.SetLabel (formulas[state.range (0)]);
}
BENCHMARK (BM_FormulaPreview)->DenseRange (0, 2)->Unit (benchmark::kMillisecond);
