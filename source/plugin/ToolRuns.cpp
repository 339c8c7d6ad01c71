#include "plugin/PluginProcessor.h"

// Every tool ends the same way: the phase line reflects the new stack and the editor hears of it.
void OrrinthProcessor::finishTool()
{
    updatePhaseStatus();
    sendChangeMessage();
}

void OrrinthProcessor::matchTuneToRoot (int root)
{
    applyEdits (tools::matchTuneToRoot (recipeView(), root));
    finishTool();
}

void OrrinthProcessor::autoAlign()
{
    if (const auto edits = tools::autoAlign (recipeView()))
    {
        applyEdits (*edits);
        finishTool();
    }
}

void OrrinthProcessor::fixPhase()
{
    if (const auto edits = tools::fixPhase (recipeView()))
    {
        applyEdits (*edits);
        finishTool();
    }
}

void OrrinthProcessor::carve()
{
    applyEdits (tools::carve (recipeView()));
    finishTool();
}

void OrrinthProcessor::transmute()
{
    transmuteWith (juce::Random::getSystemRandom());
}

void OrrinthProcessor::transmuteWith (juce::Random& random)
{
    applyEdits (tools::transmute (recipeView(), random));
    finishTool();
}
