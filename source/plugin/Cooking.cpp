#include "plugin/PluginProcessor.h"

#include "persistence/RecipeValues.h"

bool OrrinthProcessor::cook()
{
    takePendingRestore();
    endCandidate(); // a candidate on trial is never cooked
    const auto counted = kitchen.cook (renderer, getActiveSlots(), player.sampleRate(), [this]
    {
        const auto n = persistence::elixirCountOf (parameters.state) + 1;
        parameters.state.setProperty (persistence::elixirCountProperty, n, nullptr);
        return n;
    });
    if (counted)
        sendChangeMessage();
    return counted;
}
