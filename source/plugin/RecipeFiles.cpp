#include "plugin/PluginProcessor.h"

#include "params/EngineSetting.h"
#include "persistence/FormulaEmbed.h"
#include "persistence/FormulaText.h"
#include "persistence/RecipeValues.h"

// A formula is the recipe a host save would write, plus the audio of the active slots, as XML.
bool OrrinthProcessor::saveFormula (const juce::File& file, const juce::String& description)
{
    endCandidate(); // a candidate on trial is never saved
    auto tree = copyRecipe();
    if (const auto words = persistence::tidyDescription (description); words.isNotEmpty())
        tree.setProperty (persistence::formulaDescriptionProperty, words, nullptr);
    auto embed = persistence::embedSlotAudio (bank, persistence::formulaEmbedBudget);
    if (embed.getNumProperties() > 0)
        tree.appendChild (embed, nullptr);

    const auto xml = tree.createXml();
    if (xml == nullptr || ! xml->writeTo (file))
        return false;
    formulaName = file.getFileNameWithoutExtension();
    return true;
}

bool OrrinthProcessor::loadFormula (const juce::File& file)
{
    auto tree = persistence::readFormulaTree (file);
    if (! tree.isValid() || ! tree.hasType (parameters.state.getType()))
        return false;
    tree.removeProperty (persistence::formulaDescriptionProperty, nullptr); // the file's, not the recipe's
    const Action action (*this, "LOAD " + file.getFileNameWithoutExtension());
    applyStateTree (tree);
    formulaName = file.getFileNameWithoutExtension();
    return true;
}

void OrrinthProcessor::resetToDefault()
{
    juce::ValueTree fresh (stateType);
    fresh.setProperty (persistence::elixirCountProperty, persistence::elixirCountOf (parameters.state), nullptr);
    // The engine the recipe plays stays: starting over is about the sound's settings, and the
    // switch between engines is a choice of its own.
    for (const auto& v : newRecipeValues)
    {
        const auto* id = globalIds[(size_t) v.key];
        fresh.appendChild (juce::ValueTree ("PARAM", { { "id", id }, { "value", parameters.getRawParameterValue (id)->load() } }), nullptr);
    }
    const Action action (*this, "reset to default");
    applyStateTree (fresh);
    formulaName.clear();
}
