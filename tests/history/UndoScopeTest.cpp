#include "SlotTestSupport.h"

#include <gtest/gtest.h>

// Undo and redo restore what their step changed and nothing else: values a host automation
// lane wrote since stay, and a formula's elixir count comes and goes with its load.

using slottest::turn;
using slottest::valueOf;

namespace
{
void automate (OrrinthProcessor& p, const juce::String& id, float value)
{
    auto* param = p.parameterTree().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

int elixirCountOf (OrrinthProcessor& p) { return (int) p.parameterTree().state.getProperty ("elixirCount", 0); }
} // namespace

TEST (UndoScope, UndoAndRedoLeaveWhatNoStepChanged)
{
    OrrinthProcessor p;
    turn (p, "tune0", { 3.0f });
    p.setLocked ("gain", 1, true);

    // The host's lanes write after the steps were made, a value the steps touched among them.
    automate (p, "gain0", -9.0f);
    automate (p, "master", 0.5f);
    automate (p, "tune0", 5.0f);

    ASSERT_TRUE (p.undo()); // the lock
    ASSERT_TRUE (p.undo()); // the tune
    EXPECT_FALSE (p.isLocked ("gain", 1));
    EXPECT_FLOAT_EQ (valueOf (p, "tune0"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (p, "gain0"), -9.0f);
    EXPECT_FLOAT_EQ (valueOf (p, "master"), 0.5f);

    automate (p, "gain0", -3.0f);
    ASSERT_TRUE (p.redo());
    ASSERT_TRUE (p.redo());
    EXPECT_FLOAT_EQ (valueOf (p, "tune0"), 3.0f);
    EXPECT_TRUE (p.isLocked ("gain", 1));
    EXPECT_FLOAT_EQ (valueOf (p, "gain0"), -3.0f);
    EXPECT_FLOAT_EQ (valueOf (p, "master"), 0.5f);
}

TEST (UndoScope, AFormulasElixirCountIsPartOfItsLoad)
{
    testaudio::TempFolder tmp;
    const auto formula = tmp.file ("counted.kickformula");
    {
        OrrinthProcessor other;
        other.parameterTree().state.setProperty ("elixirCount", 41, nullptr);
        ASSERT_TRUE (other.saveFormula (formula));
    }

    OrrinthProcessor p;
    p.parameterTree().state.setProperty ("elixirCount", 3, nullptr);
    ASSERT_TRUE (p.loadFormula (formula));
    EXPECT_EQ (elixirCountOf (p), 41);
    ASSERT_TRUE (p.undo());
    EXPECT_EQ (elixirCountOf (p), 3);
    ASSERT_TRUE (p.redo());
    EXPECT_EQ (elixirCountOf (p), 41);

    // A cook counts on without being a step; undoing a knob leaves the count it reached.
    turn (p, "mix0", { 0.4f });
    p.parameterTree().state.setProperty ("elixirCount", 42, nullptr);
    ASSERT_TRUE (p.undo());
    EXPECT_EQ (elixirCountOf (p), 42);
}
