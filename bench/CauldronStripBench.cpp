#include "editor/CauldronComponent.h"
#include "editor/SlotComponent.h"
#include "editor/showcase/ShowcaseStage.h"
#include "processor/PluginProcessor.h"
#include "processor/SlotSpecs.h"

#include <benchmark/benchmark.h>

#include <cmath>

// What the editor pays per frame for its two busiest pictures: the cauldron, repainted 30
// times a second while it shows, and one slot strip, repainted whenever its sample or a
// time-axis setting changes.

namespace
{
// A decaying tone as an in-memory WAV, installed through the slot's one road in.
void loadTone (OrrinthProcessor& proc, int slot, double seconds, double hz)
{
    constexpr double rate = 44100.0;
    juce::AudioBuffer<float> b (1, (int) (seconds * rate));
    for (int i = 0; i < b.getNumSamples(); ++i)
        b.setSample (0, i, (float) (0.7 * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate) * std::exp (-6.0 * i / rate)));

    juce::MemoryBlock wav;
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            new juce::MemoryOutputStream (wav, false), rate, 1, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
    }
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (new juce::MemoryInputStream (wav, false), true));
    proc.installSample (slot, *reader, "tone" + juce::String (slot), "/bench/tone" + juce::String (slot) + ".wav");
}

struct FullStack
{
    FullStack()
    {
        proc.setActiveSlots (10);
        for (int slot = 0; slot < 10; ++slot)
        {
            loadTone (proc, slot, 0.15 + 0.08 * slot, 50.0 * (slot + 1));
            proc.setParamValue ("off" + juce::String (slot), 12.0f * (float) slot - 30.0f);
        }
    }
    OrrinthProcessor proc;
};

void paintInto (juce::Component& c, juce::Image& image, float scale)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, true);
}
} // namespace

// One frame at the page's cauldron size (788 x 178) and at 2x, ten loaded slots, four pours.
static void BM_CauldronFrame (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    FullStack stack;
    CauldronComponent cauldron (stack.proc, 1);
    cauldron.setSize (788, 178);
    cauldron.setAnimationState (2.0f, 0.5f, 0.3f);
    for (int k = 0; k < 4; ++k)
        cauldron.addPour ({ 0.6f + 0.15f * (float) k, k, juce::Colour (theme::slotSpecs[(size_t) k].colour) });

    juce::Image image (juce::Image::ARGB, (int) (788 * scale), (int) (178 * scale), true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        image.clear (image.getBounds());
        paintInto (cauldron, image, scale);
    }
}
BENCHMARK (BM_CauldronFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// One repaint of a loaded strip with its knobs, at the shelf's strip size (254 x 436).
static void BM_StripRepaint (benchmark::State& state)
{
    FullStack stack;
    const auto& spec = theme::slotSpecs[0];
    ShowcaseStage stage (std::make_unique<SlotComponent> (stack.proc, 0, spec.name, spec.subtitle, juce::Colour (spec.colour)));
    stage.setSize (254, 436);

    juce::Image image (juce::Image::RGB, 254, 436, true, juce::SoftwareImageType());
    for (auto _ : state)
        paintInto (stage, image, 1.0f);
}
BENCHMARK (BM_StripRepaint)->Unit (benchmark::kMillisecond);
