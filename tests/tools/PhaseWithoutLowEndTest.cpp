#include "EngineFixtures.h"
#include "SlotTestSupport.h"
#include "tools/PhaseSearch.h"

#include <gtest/gtest.h>

// FIX PHASE and the browser's KEEP on layers with and without low end: an 808 or a kick is fitted
// to the stack's low end, a hat, a clap or a click only has its onset lined up with the Core's
// and keeps its polarity.

namespace
{
struct Layer
{
    const char* what;
    juce::AudioBuffer<float> (*make)();
    bool lowEnd;
};

const Layer layers[] {
    { "sub", [] { return testaudio::sub808 (52.0, 0.7f); }, true },
    { "kick", [] { return testaudio::fullKick (58.0, 0.7f); }, true },
    { "hat", [] { return testaudio::closedHat (0.5f); }, false },
    { "clap", [] { return testaudio::clap (0.5f); }, false },
    { "click", [] { return testaudio::clickBurst (0.6f); }, false },
};

// The layer 4 ms into its file, so lining it up has something to do.
juce::File writeLate (const testaudio::TempFolder& tmp, const juce::String& name, const juce::AudioBuffer<float>& audio)
{
    constexpr int lead = 176;
    juce::AudioBuffer<float> b (1, audio.getNumSamples() + lead);
    b.clear();
    b.copyFrom (0, lead, audio, 0, 0, audio.getNumSamples());
    const auto file = tmp.file (name + ".wav");
    EXPECT_TRUE (testaudio::writeAudioFile (file, b, 44100.0));
    return file;
}

// An 808 in the BASE and a kick in the CORE, as real files.
void loadStack (OrrinthProcessor& p, const testaudio::TempFolder& tmp)
{
    ASSERT_TRUE (p.loadSampleIntoSlot (0, writeLate (tmp, "base", testaudio::sub808 (45.0, 0.6f))));
    ASSERT_TRUE (p.loadSampleIntoSlot (1, writeLate (tmp, "core", testaudio::fullKick (50.0, 0.8f))));
}

struct Outcome
{
    float offsetMs;
    float polarity;
};

// What the low-end search gives the SPARK against the BASE and the CORE as they stand, starting
// from the given place.
Outcome lowEndFit (OrrinthProcessor& p, float fromMs)
{
    p.setParamValue ("off2", fromMs);
    p.setParamValue ("pol2", 0.0f);
    auto sum = p.layers().renderSlotMono (0, phasesearch::renderLength, LayerRenderer::ownOffset, LayerRenderer::ownPolarity);
    const auto core = p.layers().renderSlotMono (1, phasesearch::renderLength, LayerRenderer::ownOffset, LayerRenderer::ownPolarity);
    for (size_t i = 0; i < sum.size(); ++i)
        sum[i] += core[i];
    phasesearch::Workspace work;
    const auto fit = phasesearch::findBestFit (p.layers(), 2, sum, false, false, work);
    return { fit.offsetMs, (float) fit.polarity };
}

// `aligned`: the search started where AUTO-ALIGN put the layer, else from offset 0.
void expectFitted (OrrinthProcessor& p, const Layer& layer, bool aligned, const char* path)
{
    const Outcome got { p.param (SlotKey::off, 2), p.param (SlotKey::pol, 2) };
    if (layer.lowEnd)
    {
        const auto fromMs = aligned ? (float) (got.offsetMs + p.layers().onsetTimeMs (1) - p.layers().onsetTimeMs (2)) : 0.0f;
        const auto expected = lowEndFit (p, fromMs);
        EXPECT_NEAR (got.offsetMs, expected.offsetMs, 0.051f) << path << ": " << layer.what;
        EXPECT_EQ (got.polarity, expected.polarity) << path << ": " << layer.what;
        return;
    }
    EXPECT_EQ (got.polarity, 0.0f) << path << ": " << layer.what << " keeps its polarity";
    EXPECT_NEAR (p.layers().onsetTimeMs (2), p.layers().onsetTimeMs (1), 0.051) << path << ": " << layer.what << " lands on the Core's onset";
}
} // namespace

TEST (PhaseWithoutLowEnd, LowEndDecidesBetweenTheSearchAndTheOnset)
{
    for (const auto& layer : layers)
    {
        testaudio::TempFolder tmp;
        const auto file = writeLate (tmp, layer.what, layer.make());

        // FIX PHASE over the whole stack: the SPARK starts 4 ms late of the Core, at offset 0.
        OrrinthProcessor fixed;
        loadStack (fixed, tmp);
        fixed.setParamValue ("off1", 0.0f);
        ASSERT_TRUE (fixed.loadSampleIntoSlot (2, file));
        fixed.setParamValue ("off0", 0.0f);
        fixed.fixPhase();
        expectFitted (fixed, layer, false, "FIX PHASE");

        // KEEP from the browser, aligned and fitted: the CORE is 1.5 ms late, so the onset counts.
        OrrinthProcessor kept;
        loadStack (kept, tmp);
        kept.setParamValue ("off1", 1.5f);
        ASSERT_TRUE (kept.previewCandidate (2, file, true, true));
        ASSERT_TRUE (kept.keepCandidate());
        expectFitted (kept, layer, true, "KEEP");
    }
}
