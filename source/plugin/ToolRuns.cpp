#include "plugin/PluginProcessor.h"

#include "params/NoteNames.h"
#include "persistence/RecipeValues.h"
#include "tools/TakeFit.h"

// Every tool ends the same way: the phase line reflects the new stack and the editor hears of it.
void OrrinthProcessor::finishTool()
{
    updatePhaseStatus();
    sendChangeMessage();
}

// A run that tunes something keeps its root as the key when none was chosen, so the browser
// ranks by it too; one that changes nothing leaves the recipe alone and says why.
void OrrinthProcessor::matchTuneToRoot (int root)
{
    const Action action (*this, "MATCH TUNE");
    const auto edits = tools::matchTuneToRoot (recipeView(), root);
    if (! edits.empty() && ! chosenKey())
        persistence::setKeyIn (parameters.state, root);
    applyEdits (edits);
    finishTool();
}

std::optional<int> OrrinthProcessor::chosenKey()
{
    takePendingRestore();
    return persistence::keyOf (parameters.state);
}

void OrrinthProcessor::chooseKey (int pitchClass)
{
    const auto key = ((pitchClass % 12) + 12) % 12;
    if (chosenKey() == key)
        return;
    const Action action (*this, "KEY " + notenames::pitchClassName (key));
    persistence::setKeyIn (parameters.state, key);
    sendChangeMessage();
}

void OrrinthProcessor::autoAlign()
{
    const Action action (*this, "AUTO-ALIGN");
    if (const auto edits = tools::autoAlign (recipeView()))
    {
        applyEdits (*edits);
        tools::applyTakeCorrections (bank.alternates(), tools::alignTakes (recipeView()));
        finishTool();
    }
}

void OrrinthProcessor::fixPhase()
{
    const Action action (*this, "FIX PHASE");
    if (const auto edits = tools::fixPhase (recipeView()))
    {
        applyEdits (*edits);
        tools::applyTakeCorrections (bank.alternates(), tools::phaseTakes (recipeView()));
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
