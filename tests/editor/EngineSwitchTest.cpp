// The engine switch in PLAY's panel and the safety limiter's reduction on the output meter, in a
// real window on the virtual display.
#include "EngineFixtures.h"
#include "MessagePump.h"
#include "ShownEditor.h"
#include "StripTestSupport.h"
#include "editor/window/OrrinthEditor.h"
#include "params/EngineSetting.h"

#include <gtest/gtest.h>

TEST (EngineSwitch, PlaysPanelSwitchesTheEngineAndTheLimiterAndSaysWhatChanges)
{
    OrrinthProcessor p;
    p.startNewRecipe();
    ShownEditor shown (p);
    auto& content = shown.content;
    auto* panel = shown.openPlayPanel();
    ASSERT_NE (panel, nullptr);

    auto& clean = panel->getCleanEngineToggle();
    auto& safety = panel->getSafetyToggle();
    for (auto* toggle : { &clean, &safety })
    {
        EXPECT_TRUE (toggle->isShowing());
        EXPECT_TRUE (panel->getLocalBounds().contains (toggle->getBounds()));
        EXPECT_TRUE (toggle->getToggleState()) << "a new instance plays the clean engine with its limiter";
    }
    EXPECT_TRUE (clean.getTooltip().contains ("designed engine")) << clean.getTooltip();
    EXPECT_TRUE (clean.getTooltip().contains ("glide")) << clean.getTooltip();
    EXPECT_TRUE (safety.getTooltip().contains ("-0.3 dBTP")) << safety.getTooltip();

    striptest::click (clean);
    EXPECT_EQ (engineKind (p.params()), EngineKind::designed);
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_FALSE (content.getPlayButton().getToggleState()) << "PLAY lights for how notes play, not for the engine";
    striptest::click (clean);
    EXPECT_EQ (engineKind (p.params()), EngineKind::clean);
    EXPECT_EQ (p.getLatencySamples(), Engine::latencyOf (EngineKind::clean));
    striptest::click (safety);
    EXPECT_FALSE (safetyLimiterOn (p.params()));
}

TEST (EngineSwitch, TheOutputMeterShowsTheSafetyLimitersReduction)
{
    OrrinthProcessor p;
    p.startNewRecipe();
    for (int s = 0; s < 3; ++s)
        enginetest::placeSample (p, s, enginetest::constant (2, 4000, 0.9f), 44100.0);
    OrrinthEditor editor (p);
    auto& bar = editor.getContent().getOutputMeter();
    // The top of the trough, just under the clip mark and the bar's rim.
    const auto troughTop = [&bar]
    {
        const auto picture = bar.createComponentSnapshot (bar.getLocalBounds(), true, 1.0f);
        return picture.getPixelAt (picture.getWidth() / 2, 12);
    };
    bar.update();
    EXPECT_EQ (bar.reductionDb(), 0.0f);
    const auto resting = troughTop();

    // Three full layers go over full scale: the limiter holds them, and the meter says by how much.
    const auto out = enginetest::play (p, { { 0, 127 } }, 8192, 512);
    EXPECT_LE (out.getMagnitude (0, out.getNumSamples()), 1.0f);
    bar.update();
    EXPECT_GT (bar.reductionDb(), 3.0f);
    EXPECT_NE (troughTop(), resting);
    EXPECT_FALSE (bar.isClipLit());

    // With the limiter taking nothing more, the mark lets go.
    for (int frame = 0; frame < 200; ++frame)
        bar.update();
    EXPECT_EQ (bar.reductionDb(), 0.0f);
}
