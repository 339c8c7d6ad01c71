#include "EngineFixtures.h"
#include "StripTestSupport.h"
#include "editor/window/OrrinthEditor.h"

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

namespace
{
// The contrast ratio of two colours by their relative luminance (1 to 21).
double contrast (juce::Colour a, juce::Colour b)
{
    const auto luminance = [] (juce::Colour c)
    {
        const auto linear = [] (juce::uint8 v)
        {
            const auto s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
    };
    const auto la = luminance (a), lb = luminance (b);
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}
} // namespace

// At 1x, in the window as it is drawn, the meter reads against its ground: its outline against
// the header, the bar against its trough, and the clip mark, unlit as an outline and lit as a
// fill, each at least 3:1; lit and unlit tell apart at a glance.
TEST (OutputMeterBar, TheBarAndTheClipMarkStandOutFromTheirGroundAt1x)
{
    struct Drawn { juce::Colour ground, rim, bar, trough, markRim, markFill; };
    const auto drawnAt = [] (float layerLevel, int layers)
    {
        OrrinthProcessor p;
        for (int s = 0; s < layers; ++s)
            enginetest::placeSample (p, s, enginetest::constant (2, 4000, layerLevel), 44100.0);
        OrrinthEditor editor (p);
        editor.setSize (820, 780);
        auto& content = editor.getContent();
        auto& bar = content.getOutputMeter();
        double now = 100.0;
        bar.setClock ([&now] { return now; });
        enginetest::play (p, { { 0, 127 } }, 8192, 512);
        bar.update();
        const auto area = bar.getBoundsInParent().expanded (4);
        const auto picture = content.createComponentSnapshot (area, true, 1.0f);
        const auto at = [&] (int x, int y) { return picture.getPixelAt (x + 4, y + 4); }; // meter pixels
        const auto h = bar.getHeight();
        return Drawn { at (-3, h - 10), at (0, h - 10), at (3, h - 3), at (3, h / 3), at (0, 3), at (3, 3) };
    };

    const auto clean = drawnAt (0.15f, 1);
    const auto over = drawnAt (0.9f, 3);
    const struct { const char* what; juce::Colour a, b; double least; } pairs[] {
        { "outline on the header", clean.rim, clean.ground, 3.0 },
        { "bar in its trough", clean.bar, clean.trough, 3.0 },
        { "unlit clip mark's outline on the header", clean.markRim, clean.ground, 3.0 },
        { "lit clip mark on the header", over.markFill, over.ground, 3.0 },
        { "lit clip mark against unlit", over.markFill, clean.markFill, 3.0 },
    };
    for (const auto& pair : pairs)
        EXPECT_GE (contrast (pair.a, pair.b), pair.least)
            << pair.what << ": " << pair.a.toDisplayString (false) << " on " << pair.b.toDisplayString (false);
}
