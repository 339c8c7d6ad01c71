#pragma once

#include "history/RecipeState.h"

#include <juce_core/juce_core.h>

#include <deque>

// The producer's actions, each kept as the recipe before and after it, to be taken back and
// done again. Bounded: at most 100 steps, and at most 256 MB of audio that only the history
// still holds (what the live recipe or the A/B side in waiting holds costs it nothing); the
// oldest steps go first. The message thread owns it; the audio thread never sees it.
class RecipeHistory
{
public:
    static constexpr int maxSteps = 100;
    static constexpr size_t maxHeldBytes = (size_t) 256 * 1024 * 1024;

    struct Step
    {
        juce::String name; // "TRANSMUTE", "BASE tune", "load CORE"
        std::shared_ptr<const RecipeMoment> before, after;
        juce::uint64 serial = 0; // never reused: tells one step from another of the same name
    };

    // Message thread. A step that changed nothing is not kept; any new step drops what could
    // have been redone. `after` is the moment now live.
    void record (const juce::String& name, RecipeMoment before, RecipeMoment after);

    // Message thread. The newest step goes on to `after`, live now; a step that ends where it
    // started is dropped. Nothing happens when there is no newest step (see newestStep).
    void amendNewest (RecipeMoment after);
    // The serial of the step that was done last, while nothing has been undone since; else 0.
    juce::uint64 newestStep() const noexcept { return canUndo() && ! canRedo() ? steps.back().serial : 0; }

    // Message thread. The moment to restore, or nullptr when there is nothing to take back
    // or do again; the cursor moves only when there is.
    const Step* undo();
    const Step* redo();

    bool canUndo() const noexcept { return cursor > 0; }
    bool canRedo() const noexcept { return cursor < (int) steps.size(); }
    juce::String undoName() const { return canUndo() ? steps[(size_t) cursor - 1].name : juce::String(); }
    juce::String redoName() const { return canRedo() ? steps[(size_t) cursor].name : juce::String(); }
    int size() const noexcept { return (int) steps.size(); }

    // Audio that the steps hold and `live` does not, in bytes.
    size_t heldBytes (const RecipeMoment& live) const;

    void clear();

private:
    void trim (const RecipeMoment& live);

    std::deque<Step> steps;
    int cursor = 0; // steps before it can be undone, from it on redone
    juce::uint64 lastSerial = 0;
};
