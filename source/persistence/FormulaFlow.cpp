/*
 * Builds the file names and status texts around saving and loading a formula, touching the disk
 * only to ask which names are taken.
 */
#include "persistence/FormulaFlow.h"

#include "persistence/Folders.h"

namespace formula
{
juce::File defaultFolder() { return persistence::formulaFolder(); }

juce::File suggestedFile (const juce::File& folder, const juce::String& formulaName)
{
    // A named recipe is offered its own file even when that exists; only the unnamed case below
    // looks for a free name.
    if (formulaName.isNotEmpty())
        return folder.getChildFile (formulaName + "." + extension); // "Kick.v2" keeps its dot
    const auto fresh = folder.getChildFile (suggestedName);
    auto candidate = fresh;
    // Counting starts at 2 because the plain name is the first: with "MyKick" and "MyKick 2"
    // taken, n = 3 gives "MyKick 3.kickformula".
    for (int n = 2; candidate.exists(); ++n)
        candidate = folder.getChildFile (fresh.getFileNameWithoutExtension() + " " + juce::String (n)).withFileExtension (extension);
    return candidate;
}

juce::File targetFor (const juce::File& chosen) { return chosen.withFileExtension (extension); }

juce::String sealedMessage (const juce::File& chosen) { return "formula sealed: " + chosen.getFileNameWithoutExtension(); }

juce::String writeFailedMessage() { return "(!) could not write the formula file"; }

juce::String rejectedMessage() { return "(!) that flask was empty, not a valid formula"; }

juce::String loadedMessage (const juce::File& file, int missingCount)
{
    if (missingCount <= 0)
        return "formula loaded: " + file.getFileNameWithoutExtension();
    return "(!) formula loaded; " + juce::String (missingCount) + (missingCount == 1 ? " sample is" : " samples are")
           + " missing, click the slot to find it";
}
} // namespace formula
