#include "plugin/PluginProcessor.h"

#include "persistence/RecipeValues.h"

bool OrrinthProcessor::cook()
{
    const auto counted = kitchen.cook (renderer, getActiveSlots(), player.sampleRate(), [this]
    {
        // A host may be saving the recipe on another thread right now.
        const juce::ScopedLock lock (recipeLock);
        const auto n = persistence::elixirCountOf (parameters.state) + 1;
        parameters.state.setProperty (persistence::elixirCountProperty, n, nullptr);
        return n;
    });
    if (counted)
        sendChangeMessage();
    return counted;
}
