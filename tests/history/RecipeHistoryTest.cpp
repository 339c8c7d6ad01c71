#include "history/RecipeHistory.h"

#include <gtest/gtest.h>

// The history's bounds and its cursor, on moments built in memory: a hundred steps at most,
// and at most 256 MB of audio that nothing but the history still holds.

namespace
{
RecipeMoment withValue (float v, std::shared_ptr<const SlotAudio> audio = {})
{
    RecipeMoment m;
    m.recipe.values = { v };
    m.recipe.slots[0].audio = std::move (audio);
    return m;
}

// Audio of a given size whose pages are never touched: only its size counts here.
std::shared_ptr<const SlotAudio> audioOf (size_t megabytes)
{
    auto a = std::make_shared<SlotAudio>();
    a->sample.setSize (1, (int) (megabytes * 1024 * 1024 / sizeof (float)), false, false, true);
    return a;
}
} // namespace

TEST (RecipeHistory, UndoAndRedoWalkTheStepsAndANewStepDropsTheRedo)
{
    RecipeHistory h;
    EXPECT_EQ (h.undo(), nullptr);
    h.record ("nothing", withValue (0.5f), withValue (0.5f));
    EXPECT_FALSE (h.canUndo()) << "a step that changed nothing is not kept";

    h.record ("one", withValue (0.0f), withValue (0.1f));
    h.record ("two", withValue (0.1f), withValue (0.2f));
    EXPECT_EQ (h.undoName(), "two");
    EXPECT_EQ (h.undo()->before->recipe.values[0], 0.1f);
    EXPECT_EQ (h.undo()->before->recipe.values[0], 0.0f);
    EXPECT_EQ (h.undo(), nullptr);
    EXPECT_EQ (h.redoName(), "one");
    EXPECT_EQ (h.redo()->after->recipe.values[0], 0.1f);

    h.record ("three", withValue (0.1f), withValue (0.3f));
    EXPECT_FALSE (h.canRedo());
    EXPECT_EQ (h.size(), 2);
    EXPECT_EQ (h.undoName(), "three");
}

TEST (RecipeHistory, KeepsTheNewestHundredSteps)
{
    RecipeHistory h;
    for (int i = 1; i <= 101; ++i)
        h.record ("step " + juce::String (i), withValue ((float) i - 1.0f), withValue ((float) i));
    EXPECT_EQ (h.size(), RecipeHistory::maxSteps);
    int undone = 0;
    const RecipeHistory::Step* last = nullptr;
    for (auto* s = h.undo(); s != nullptr; s = h.undo(), ++undone)
        last = s;
    EXPECT_EQ (undone, 100);
    EXPECT_EQ (last->name, "step 2");
}

// Each step puts new audio into slot 0; what was there before is held only by the history.
TEST (RecipeHistory, AudioOnlyTheHistoryHoldsStaysWithin256MB)
{
    RecipeHistory h;
    std::shared_ptr<const SlotAudio> live;
    for (int i = 0; i < 5; ++i)
    {
        auto next = audioOf (90);
        h.record ("load " + juce::String (i), withValue (0.0f, live), withValue (0.0f, next));
        live = next;
        EXPECT_LE (h.heldBytes (withValue (0.0f, live)), RecipeHistory::maxHeldBytes) << i;
    }
    EXPECT_LT (h.size(), 5);
    EXPECT_GE (h.size(), 1);
    EXPECT_EQ (h.undoName(), "load 4");

    // Audio still in use costs nothing, however much of it the steps share.
    RecipeHistory shared;
    const auto big = audioOf (300);
    shared.record ("a", withValue (0.0f, big), withValue (1.0f, big));
    shared.record ("b", withValue (1.0f, big), withValue (2.0f, big));
    EXPECT_EQ (shared.size(), 2);
    EXPECT_EQ (shared.heldBytes (withValue (2.0f, big)), 0u);
}
