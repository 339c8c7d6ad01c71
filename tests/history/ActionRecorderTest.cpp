#include "history/ActionRecorder.h"

#include <gtest/gtest.h>

#include <optional>

// How actions become steps, on moments built in memory: nothing leaves the recorder stuck (a
// capture that fails, a gesture that never ends, a stray end), and a wheel spun notch by notch
// is one step.

namespace
{
struct Rig
{
    RecipeHistory history;
    float value = 0.0f;
    bool failCapture = false;
    juce::uint32 now = 1000;
    ActionRecorder recorder { history,
                              [this]
                              {
                                  if (failCapture)
                                      throw std::bad_alloc();
                                  RecipeMoment m;
                                  m.recipe.values = { value };
                                  return m;
                              },
                              [this] { return now; } };

    // One knob notch: a gesture marked as a notch that moves the value by one.
    void notch (int parameter, const juce::String& name = "BASE tune")
    {
        const ActionRecorder::Notch marked;
        gesture (parameter, 1.0f, name);
    }

    // A drag, a double-click or a typed value: a gesture that moves the value by `by`.
    void gesture (int parameter, float by, const juce::String& name = "BASE tune")
    {
        recorder.gestureStarted (parameter, name);
        value += by;
        recorder.gestureEnded (parameter);
    }

    void scoped (const juce::String& name)
    {
        recorder.beginScope (name);
        value += 1.0f;
        recorder.endScope();
    }
};
} // namespace

TEST (ActionRecorder, NothingLeavesItStuck)
{
    Rig r;

    // A scope whose start cannot be captured counts as never begun.
    r.failCapture = true;
    EXPECT_THROW (r.recorder.beginScope ("TRANSMUTE"), std::bad_alloc);
    r.failCapture = false;
    EXPECT_FALSE (r.recorder.inScope());
    r.scoped ("CARVE");
    EXPECT_EQ (r.history.undoName(), "CARVE");

    // An end that cannot be captured loses that step and nothing else.
    r.recorder.beginScope ("AUTO-ALIGN");
    r.failCapture = true;
    EXPECT_NO_THROW (r.recorder.endScope());
    r.failCapture = false;
    EXPECT_FALSE (r.recorder.inScope());
    r.scoped ("FIX PHASE");
    EXPECT_EQ (r.history.undoName(), "FIX PHASE");
    EXPECT_EQ (r.history.size(), 2);

    // A second start of one gesture and an end nobody began change nothing.
    r.recorder.gestureEnded (7);
    r.recorder.gestureStarted (3, "BASE mix");
    r.recorder.gestureStarted (3, "BASE mix");
    r.value = 20.0f;
    r.recorder.gestureEnded (3);
    EXPECT_TRUE (r.recorder.openGestures().empty());
    EXPECT_EQ (r.history.undoName(), "BASE mix");

    // A gesture left open forever is forgotten by discard; later actions record again.
    r.recorder.gestureStarted (4, "BASE gain");
    r.value = 30.0f;
    r.recorder.discard();
    EXPECT_TRUE (r.recorder.openGestures().empty());
    r.now += 5000;
    r.scoped ("MATCH TUNE");
    EXPECT_EQ (r.history.undoName(), "MATCH TUNE");
    EXPECT_EQ (r.history.undo()->before->recipe.values[0], 30.0f);
}

TEST (ActionRecorder, NotchesOnOneControlWithinThePauseAreOneStep)
{
    Rig r;
    for (int i = 0; i < 150; ++i)
    {
        r.notch (1);
        r.now += 30;
    }
    EXPECT_EQ (r.history.size(), 1) << "a fast spin is one step";
    EXPECT_EQ (r.history.undo()->before->recipe.values[0], 0.0f);
    r.history.redo();

    struct Case
    {
        const char* what;
        std::function<void (Rig&)> between;
        bool merges;
    };
    const std::vector<Case> cases {
        { "right after", [] (Rig&) {}, true },
        { "after the pause", [] (Rig& rig) { rig.now += ActionRecorder::mergePauseMs + 1; }, false },
        { "another control between", [] (Rig& rig) { rig.notch (2, "BASE mix"); }, false },
        { "a tool between", [] (Rig& rig) { rig.scoped ("CARVE"); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        r.now += ActionRecorder::mergePauseMs * 4;
        r.notch (1);
        c.between (r);
        const auto steps = r.history.size();
        r.now += 10;
        r.notch (1);
        EXPECT_EQ (r.history.size(), c.merges ? steps : steps + 1);
    }

    // Notches that come back to where the spin began leave no step at all.
    RecipeHistory& h = r.history;
    r.now += ActionRecorder::mergePauseMs * 4;
    const auto steps = h.size();
    {
        const ActionRecorder::Notch marked;
        r.gesture (1, 1.0f);
        r.gesture (1, -1.0f);
    }
    EXPECT_EQ (h.size(), steps);
}

// A drag, a double-click and a typed value are each a step of their own, however soon one
// follows another or a notch on the same control, and even when two of them net to nothing:
// undo takes back the last of them, never another control's older step.
TEST (ActionRecorder, OnlyNotchesGrowTheLastStep)
{
    struct Case
    {
        const char* what;
        bool firstIsNotch, secondIsNotch;
        float second;
        int steps;
    };
    const Case cases[] {
        { "a drag, then a double-click", false, false, 2.0f, 2 },
        { "a drag, then a double-click back to where it began", false, false, -1.0f, 2 },
        { "a notch, then a typed value", true, false, 2.0f, 2 },
        { "a drag, then a notch", false, true, 1.0f, 2 },
        { "two notches", true, true, 1.0f, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig r;
        r.gesture (2, 5.0f, "BASE mix"); // an older step on another control
        r.now += ActionRecorder::mergePauseMs * 4;
        const auto act = [&r] (bool notch, float by)
        {
            std::optional<ActionRecorder::Notch> marked;
            if (notch)
                marked.emplace();
            r.gesture (1, by);
            r.now += 100;
        };
        act (c.firstIsNotch, 1.0f);
        act (c.secondIsNotch, c.second);
        EXPECT_EQ (r.history.size(), 1 + c.steps);

        const auto* last = r.history.undo();
        ASSERT_NE (last, nullptr);
        EXPECT_EQ (last->name, "BASE tune");
        EXPECT_EQ (last->before->recipe.values[0], c.steps == 2 ? 6.0f : 5.0f);
        EXPECT_EQ (r.history.undoName(), c.steps == 2 ? "BASE tune" : "BASE mix");
    }
}
