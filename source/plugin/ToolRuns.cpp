/*
 * Runs the recipe tools as named actions. Each computes its edits from recipeView(), writes them
 * through applyEdits and then refreshes the phase status and the editor.
 */
#include "plugin/PluginProcessor.h"

// Every tool ends the same way: the phase line reflects the new stack and the editor hears of it.
void OrrinthProcessor::finishTool()
{
    updatePhaseStatus();
    sendChangeMessage();
}

void OrrinthProcessor::matchTuneToRoot (int root)
{
    // Opened before recipeView() is read, so the edits fall inside the action.
    const Action action (*this, "MATCH TUNE");
    applyEdits (tools::matchTuneToRoot (recipeView(), root));
    finishTool();
}

void OrrinthProcessor::autoAlign()
{
    const Action action (*this, "AUTO-ALIGN");
    // No result means nothing is applied and finishTool() is skipped.
    if (const auto edits = tools::autoAlign (recipeView()))
    {
        applyEdits (*edits);
        finishTool();
    }
}

void OrrinthProcessor::fixPhase()
{
    const Action action (*this, "FIX PHASE");
    if (const auto edits = tools::fixPhase (recipeView()))
    {
        applyEdits (*edits);
        finishTool();
    }
}

void OrrinthProcessor::carve()
{
    const Action action (*this, "CARVE");
    applyEdits (tools::carve (recipeView()));
    finishTool();
}

void OrrinthProcessor::transmute()
{
    // Only the random source is chosen here; a caller passing its own seeded generator to
    // transmuteWith gets repeatable draws.
    transmuteWith (juce::Random::getSystemRandom());
}

void OrrinthProcessor::transmuteWith (juce::Random& random)
{
    const Action action (*this, "TRANSMUTE");
    applyEdits (tools::transmute (recipeView(), random));
    finishTool();
}

juce::String OrrinthProcessor::toolIdleReason (tools::Tool tool) const
{
    return tools::idleReason (tool, recipeView());
}
