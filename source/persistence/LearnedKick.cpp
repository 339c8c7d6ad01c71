/*
 * Moves the learned kick between a recipe's root property and its template, leaving the text
 * format to kicktemplatetext.
 */
#include "persistence/LearnedKick.h"

#include "trigger/KickTemplateText.h"

namespace persistence
{
KickTemplate learnedKickOf (const juce::ValueTree& recipe)
{
    return kicktemplatetext::read (recipe.getProperty (learnedKickProperty).toString());
}

void setLearnedKickIn (juce::ValueTree& recipe, const KickTemplate& kick)
{
    const auto line = kicktemplatetext::write (kick);
    // Removing the property also clears a kick stored earlier.
    if (line.isEmpty())
        recipe.removeProperty (learnedKickProperty, nullptr);
    else
        recipe.setProperty (learnedKickProperty, line, nullptr);
}
} // namespace persistence
