#include "EngineFixtures.h"
#include "StripTestSupport.h"
#include "editor/OrrinthEditor.h"

#include <gtest/gtest.h>

#include <cmath>

// The meter beside MASTER shows what left the instrument, sample for sample, and its clip
// mark and MASTER's tooltip keep an overshoot on record until the producer clicks the mark.

TEST (OutputMeterBar, ShowsWhatLeftTheInstrumentAndKeepsTheClipMarkUntilClicked)
{
    OrrinthProcessor p;
    for (int s = 0; s < 3; ++s)
        enginetest::placeSample (p, s, enginetest::constant (2, 4000, 0.9f), 44100.0);
    OrrinthEditor editor (p);
    auto& content = editor.getContent();
    auto& bar = content.getOutputMeter();
    double now = 100.0;
    bar.setClock ([&now] { return now; });

    const auto out = enginetest::play (p, { { 0, 127 } }, 8192, 512);
    const auto peak = juce::jmax (out.getMagnitude (0, 0, out.getNumSamples()), out.getMagnitude (1, 0, out.getNumSamples()));
    ASSERT_GT (peak, 1.0f) << "three full layers go over full scale, as the sound is designed";

    bar.update();
    EXPECT_FLOAT_EQ (p.outputMeter().highestPeak(), peak);
    EXPECT_NEAR (bar.ballistics().barDb, 20.0f * std::log10 (peak), 1.0e-4);
    EXPECT_TRUE (bar.isClipLit());
    content.timerCallback();
    const auto overDb = juce::String (20.0f * std::log10 (peak), 1);
    EXPECT_TRUE (content.getMasterKnob().getTooltip().contains ("+" + overDb + " dBFS")) << content.getMasterKnob().getTooltip();

    // Long after the hit the bar is down, but the mark still says what happened.
    now += 10.0;
    bar.update();
    EXPECT_EQ (bar.ballistics().barDb, MeterBallistics::floorDb);
    EXPECT_TRUE (bar.isClipLit());

    striptest::click (bar);
    EXPECT_FALSE (bar.isClipLit());
    content.timerCallback();
    EXPECT_EQ (content.getMasterKnob().getTooltip(), "Master level of the whole kick");
}
