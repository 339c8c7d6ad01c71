// The trigger's section of PLAY's panel in a real window: bound to its parameters, LEARN and the
// hit light answering the input the processor hears, the history drawing the threshold's line.
#include "EngineFixtures.h"
#include "MessagePump.h"
#include "ShownEditor.h"
#include "SlotTestSupport.h"
#include "StripTestSupport.h"
#include "TestAudio.h"
#include "editor/window/OrrinthEditor.h"

#include <gtest/gtest.h>

namespace
{
float valueOf (OrrinthProcessor& p, const char* id) { return slottest::valueOf (p, id); }

// Kicks through the trigger input, as the host's audio thread would hand them over.
void hearKicks (OrrinthProcessor& p, int kicks)
{
    auto kick = testaudio::fullKick (55.0, 0.6f);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    for (int k = 0; k < kicks; ++k)
        for (int b = 0; b < 20; ++b)
        {
            block.clear();
            for (int c = 0; c < 2; ++c)
                if (b * 512 < kick.getNumSamples())
                    block.copyFrom (c, 0, kick, 0, b * 512, std::min (512, kick.getNumSamples() - b * 512));
            p.processBlock (block, midi);
        }
}
} // namespace

TEST (TriggerPanel, SitsInPlaysPanelAndEveryControlActsOnItsParameter)
{
    OrrinthProcessor p;
    enginetest::placeSample (p, 0, enginetest::testaudioLikeKick(), 44100.0);
    auto layout = p.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (p.setBusesLayout (layout));
    p.prepareToPlay (44100.0, 512);

    ShownEditor shown (p);
    auto& content = shown.content;
    ASSERT_NE (shown.openPlayPanel(), nullptr);
    auto& panel = content.getPlayPanel()->getTriggerPanel();
    ASSERT_TRUE (panel.isShowing());

    EXPECT_TRUE (panel.getOnToggle().getTooltip().isNotEmpty());
    EXPECT_TRUE (panel.getLearnButton().getTooltip().isNotEmpty());
    striptest::click (panel.getOnToggle());
    EXPECT_EQ (valueOf (p, "trig"), 1.0f);

    // Knobs step by the keyboard in their own units and a double-click returns them to default.
    struct Case { int knob; const char* id; float afterUp; const char* text; };
    for (const auto& c : { Case { TriggerPanel::threshold, "trigthr", -35.5f, "-35.5 dB" },
                           Case { TriggerPanel::retrigger, "trigret", 41.0f, "41.0 ms" },
                           Case { TriggerPanel::dynamics, "trigdyn", 1.0f, "100 %" },
                           Case { TriggerPanel::inputMix, "trigmix", 0.01f, "1 %" } })
    {
        SCOPED_TRACE (c.id);
        auto& knob = panel.getKnob (c.knob);
        EXPECT_TRUE (knob.getTooltip().isNotEmpty());
        EXPECT_TRUE (knob.getTitle().isNotEmpty());
        EXPECT_TRUE (knob.getWantsKeyboardFocus());
        knob.grabKeyboardFocus();
        knob.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
        EXPECT_NEAR (valueOf (p, c.id), c.afterUp, 1e-4f);
        EXPECT_EQ (knob.getTextFromValue (knob.getValue()), c.text);
        knob.mouseDoubleClick (striptest::mouseAt (knob, knob.getLocalBounds().getCentre()));
        EXPECT_NEAR (valueOf (p, c.id), p.parameterTree().getParameter (c.id)->convertFrom0to1 (
                                            p.parameterTree().getParameter (c.id)->getDefaultValue()), 1e-4f);
    }

    // Hits light the light and stand in the history; LEARN takes the kick at the next block.
    EXPECT_FALSE (panel.isHitLit());
    hearKicks (p, 3);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return panel.isHitLit(); }, 2000));
    EXPECT_GE (panel.markedHits(), 1);
    EXPECT_FALSE (p.trigger().hasTemplate());
    striptest::click (panel.getLearnButton());
    hearKicks (p, 1);
    EXPECT_TRUE (p.trigger().hasTemplate());

    // The threshold's gold line crosses the history where the threshold stands.
    pumpMessages (100);
    const auto shot = panel.createComponentSnapshot (panel.getLocalBounds());
    const auto at = shot.getPixelAt (panel.historyArea().getX() + 4, juce::roundToInt (panel.thresholdY()));
    EXPECT_GT (at.getRed(), 150) << at.toString();
    EXPECT_GT (at.getGreen(), 100) << at.toString();
    EXPECT_LT (at.getBlue(), 120) << at.toString();
}

// ALIGN sits beside LEARN: it says what it does, and a click or the keyboard switches its parameter.
TEST (TriggerPanel, TheAlignToggleSwitchesAlignByClickAndByKey)
{
    OrrinthProcessor p;
    ShownEditor shown (p);
    ASSERT_NE (shown.openPlayPanel(), nullptr);
    auto& panel = shown.content.getPlayPanel()->getTriggerPanel();
    auto& align = panel.getAlignToggle();
    ASSERT_TRUE (align.isShowing());
    EXPECT_TRUE (align.getTooltip().isNotEmpty());
    EXPECT_EQ (align.getTitle(), "Trigger Align");
    EXPECT_TRUE (panel.getLocalBounds().contains (align.getBounds()));
    EXPECT_FALSE (align.getBounds().intersects (panel.getLearnButton().getBounds()));
    striptest::click (align);
    EXPECT_EQ (valueOf (p, "trigalign"), 1.0f);
    align.grabKeyboardFocus();
    static_cast<juce::Component&> (align).keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return valueOf (p, "trigalign") == 0.0f; }, 2000));
}
