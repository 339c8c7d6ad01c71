/*
 * Keeps before and after moments in a queue, with a cursor between the steps that can be undone
 * and those that can be redone. Recording cuts the queue at the cursor, appends and trims; undo
 * and redo only move the cursor and hand back the step they cross.
 */
#include "history/RecipeHistory.h"

#include <set>

namespace
{
void collectAudio (const RecipeState& state, std::set<const SlotAudio*>& into)
{
    for (const auto& slot : state.slots)
        if (slot.audio != nullptr)
            into.insert (slot.audio.get());
}

void collectAudio (const RecipeMoment& moment, std::set<const SlotAudio*>& into)
{
    collectAudio (moment.recipe, into);
    if (moment.other != nullptr)
        collectAudio (*moment.other, into);
}
} // namespace

void RecipeHistory::record (const juce::String& name, RecipeMoment before, RecipeMoment after)
{
    if (before == after)
        return;

    // With five steps and the cursor at 3, steps 3 and 4 go, the new one lands at index 3 and the
    // cursor becomes 4.
    steps.erase (steps.begin() + cursor, steps.end());
    const auto live = std::make_shared<const RecipeMoment> (std::move (after));
    steps.push_back ({ name, std::make_shared<const RecipeMoment> (std::move (before)), live, ++lastSerial });
    cursor = (int) steps.size();
    trim (*live);
}

void RecipeHistory::amendNewest (RecipeMoment after)
{
    if (newestStep() == 0)
        return;
    auto& newest = steps.back();
    if (*newest.before == after)
    {
        steps.pop_back();
        cursor = (int) steps.size();
        return;
    }
    const auto live = std::make_shared<const RecipeMoment> (std::move (after));
    newest.after = live;
    trim (*live);
}

const RecipeHistory::Step* RecipeHistory::undo()
{
    if (! canUndo())
        return nullptr;
    // Steps back before reading, so the caller gets the step just crossed and restores its before;
    // redo reads first and then advances, for its after.
    return &steps[(size_t) --cursor];
}

const RecipeHistory::Step* RecipeHistory::redo()
{
    if (! canRedo())
        return nullptr;
    return &steps[(size_t) cursor++];
}

size_t RecipeHistory::heldBytes (const RecipeMoment& live) const
{
    // Sets of pointers count audio shared by several slots or steps once.
    std::set<const SlotAudio*> kept, inUse;
    for (const auto& step : steps)
    {
        collectAudio (*step.before, kept);
        collectAudio (*step.after, kept);
    }
    collectAudio (live, inUse);

    size_t bytes = 0;
    for (const auto* audio : kept)
        if (inUse.count (audio) == 0)
            bytes += audio->bytes();
    return bytes;
}

// The newest step always stays, however large: it is the one a producer reaches for first.
void RecipeHistory::trim (const RecipeMoment& live)
{
    // The held bytes are summed afresh each turn, since dropping a step frees nothing while
    // another still shares its audio.
    while (steps.size() > 1 && ((int) steps.size() > maxSteps || heldBytes (live) > maxHeldBytes))
    {
        steps.pop_front();
        // Every index shifts down by one. Both callers arrive with the cursor at the end, so it
        // stays there: 101 steps become 100 and the cursor 100.
        --cursor;
    }
}

void RecipeHistory::clear()
{
    steps.clear();
    cursor = 0;
}
