#include "SlotTestSupport.h"
#include "StripTestSupport.h"
#include "editor/window/OrrinthEditor.h"

#include <gtest/gtest.h>

// Knob gestures through the real editor: one left open when its window or its strip goes, or
// when undo runs mid-drag, never freezes the history; a wheel spun notch by notch is one step.

using striptest::mouseAt;

using slottest::turn;
using slottest::valueOf;

namespace
{
// Every gesture the host sees on one parameter, begun and ended.
struct HostGestures : juce::AudioProcessorParameter::Listener
{
    explicit HostGestures (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostGestures() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended)++; }
    juce::AudioProcessorParameter& parameter;
    int begun = 0, ended = 0;
};

// Presses a knob and drags it up, leaving the button held.
void pressAndDrag (Knob& knob, int up)
{
    const auto centre = knob.getLocalBounds().getCentre();
    knob.mouseDown (mouseAt (knob, centre));
    knob.mouseDrag (mouseAt (knob, centre.translated (0, -up), centre));
}

const juce::KeyPress ctrlZ { 'z', juce::ModifierKeys::ctrlModifier, 0 };

// After whatever went before, two edits and one undo: only the last edit goes.
void expectOnlyTheLastEditUndone (OrrinthProcessor& p)
{
    turn (p, "mix0", { 0.4f });
    turn (p, "gain0", { -6.0f });
    EXPECT_EQ (p.history().undoName(), "BASE gain");
    ASSERT_TRUE (p.undo());
    EXPECT_FLOAT_EQ (valueOf (p, "gain0"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (p, "mix0"), 0.4f);
    EXPECT_EQ (p.history().undoName(), "BASE mix");
}
} // namespace

TEST (GestureSteps, AKnobHeldWhileItsWindowClosesLeavesNothingOpen)
{
    OrrinthProcessor p;
    HostGestures host (*p.parameterTree().getParameter ("tune0"));
    {
        OrrinthEditor editor (p);
        pressAndDrag (editor.getContent().getCauldronPage().getStrip (0)->getKnob (1), 25);
        EXPECT_GT (valueOf (p, "tune0"), 1.0f);
    }
    EXPECT_EQ (host.begun, 1);
    EXPECT_EQ (host.ended, 1) << "the host hears the gesture end with the window";
    EXPECT_EQ (p.history().undoName(), "BASE tune") << "the drag is a step of its own";
    expectOnlyTheLastEditUndone (p);
}

TEST (GestureSteps, UndoDuringADragFinishesTheDragFirstEvenWhenItTakesTheStripAway)
{
    OrrinthProcessor p;
    OrrinthEditor editor (p);
    auto& content = editor.getContent();
    auto& page = content.getCauldronPage();
    p.setActiveSlots (4);
    page.syncSlots();
    ASSERT_NE (page.getStrip (3), nullptr);

    auto& tune = page.getStrip (3)->getKnob (1);
    HostGestures host (*p.parameterTree().getParameter ("tune3"));
    pressAndDrag (tune, 25);
    ASSERT_TRUE (content.keyPressed (ctrlZ)); // the drag itself is what goes
    EXPECT_FLOAT_EQ (valueOf (p, "tune3"), 0.0f);
    EXPECT_EQ (host.begun, host.ended) << "the drag's gesture closed, and the undo's own write is one";

    // The rest of that drag moves nothing; letting go adds nothing.
    const auto centre = tune.getLocalBounds().getCentre();
    tune.mouseDrag (mouseAt (tune, centre.translated (0, -60), centre));
    EXPECT_FLOAT_EQ (valueOf (p, "tune3"), 0.0f);
    EXPECT_EQ (p.history().undoName(), "add a layer");

    // Held again, and this time the undo takes the strip away under the mouse.
    pressAndDrag (tune, 25);
    ASSERT_TRUE (content.keyPressed (ctrlZ));
    ASSERT_TRUE (content.keyPressed (ctrlZ));
    page.syncSlots();
    EXPECT_EQ (p.getActiveSlots(), 3);
    EXPECT_EQ (page.getStrip (3), nullptr);
    EXPECT_EQ (host.begun, host.ended);
    expectOnlyTheLastEditUndone (p);
}

TEST (GestureSteps, AWheelSpunNotchByNotchIsOneStep)
{
    OrrinthProcessor p;
    OrrinthEditor editor (p);
    turn (p, "mix0", { 0.5f });
    auto& tune = editor.getContent().getCauldronPage().getStrip (0)->getKnob (1);

    juce::MouseWheelDetails notch {};
    notch.deltaY = 50.0f / 256.0f;
    for (int i = 0; i < 150; ++i)
        tune.mouseWheelMove (mouseAt (tune, tune.getLocalBounds().getCentre()), notch);
    EXPECT_NEAR (valueOf (p, "tune0"), 12.0f, 1e-4f);
    EXPECT_EQ (p.history().size(), 2) << "the spin did not push the earlier step out";
    ASSERT_TRUE (p.undo());
    EXPECT_FLOAT_EQ (valueOf (p, "tune0"), 0.0f);
    EXPECT_EQ (p.history().undoName(), "BASE mix");
}

// A drag and a double-click back to the default on the same knob, right after each other, are two
// steps: Ctrl+Z takes back the double-click alone, then the drag, and only then another layer's
// older step, even though the two together changed nothing.
TEST (GestureSteps, ADragAndADoubleClickOnOneKnobAreTwoSteps)
{
    OrrinthProcessor p;
    OrrinthEditor editor (p);
    auto& content = editor.getContent();
    turn (p, "mix1", { 0.3f });
    auto& tune = content.getCauldronPage().getStrip (0)->getKnob (1);
    const auto centre = tune.getLocalBounds().getCentre();

    pressAndDrag (tune, 25);
    tune.mouseUp (mouseAt (tune, centre.translated (0, -25), centre));
    ASSERT_NEAR (valueOf (p, "tune0"), 2.4f, 0.011f);
    tune.mouseDown (mouseAt (tune, centre));
    tune.mouseUp (mouseAt (tune, centre));
    tune.mouseDoubleClick (mouseAt (tune, centre));
    tune.mouseUp (mouseAt (tune, centre));
    ASSERT_FLOAT_EQ (valueOf (p, "tune0"), 0.0f);

    ASSERT_TRUE (content.keyPressed (ctrlZ));
    EXPECT_NEAR (valueOf (p, "tune0"), 2.4f, 0.011f) << "the double-click alone went";
    ASSERT_TRUE (content.keyPressed (ctrlZ));
    EXPECT_FLOAT_EQ (valueOf (p, "tune0"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (p, "mix1"), 0.3f) << "the other layer's step is still there";
    EXPECT_EQ (p.history().undoName(), "CORE mix");
}
