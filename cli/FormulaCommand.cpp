/*
 * Hands the word after "formula" to its sub-command and leaves the rest of the arguments to it.
 * Saving seals the recipe and then reads the written file back, so its report, like that of show,
 * describes what is on disk and not what the processor holds.
 */
#include "CliError.h"
#include "Commands.h"
#include "FormulaReport.h"
#include "RecipeOptions.h"
#include "persistence/FormulaFlow.h"
#include "persistence/FormulaText.h"
#include "plugin/PluginProcessor.h"

#include <ostream>

namespace cli
{
namespace
{
juce::ValueTree readOrFail (const juce::File& file)
{
    // A file that cannot be read as a formula comes back as an invalid tree; it ends the command
    // here, so the report can count on a valid one.
    const auto tree = persistence::readFormulaTree (file);
    if (! tree.isValid())
        throw CliError ((file.getFullPathName() + ": " + formula::rejectedMessage()).toStdString(), 1);
    return tree;
}

// Seals the recipe into a formula file, extension forced as the save dialog does, then shows
// what the written file holds.
int saveFormula (juce::StringArray& args, std::ostream& out)
{
    const auto json = takeFlag (args, "--json");
    const auto path = takeOption (args, "-o");
    const auto description = takeOption (args, "--description");
    const auto recipe = takeRecipeOptions (args);
    rejectLeftovers (args, "formula save");
    if (path.isEmpty())
        throw CliError ("formula save: -o FILE.kickformula is required");

    OrrinthProcessor proc;
    applyRecipe (proc, recipe);

    const auto chosen = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    const auto target = formula::targetFor (chosen);
    // The folder is made first, and if that fails nothing is written.
    if (target.getParentDirectory().createDirectory().failed() || ! proc.saveFormula (target, description))
        throw CliError ((target.getFullPathName() + ": " + formula::writeFailedMessage()).toStdString(), 1);

    // Left out for JSON so that the output stays one parseable document.
    if (! json)
        out << formula::sealedMessage (chosen) << "\n";
    reportFormula (target, readOrFail (target), json, out);
    return 0;
}

int showFormula (juce::StringArray& args, std::ostream& out)
{
    const auto json = takeFlag (args, "--json");
    // With --json already taken, exactly one argument may remain; a leading dash marks it as an
    // unknown option.
    if (args.size() != 1 || args[0].startsWith ("-"))
        throw CliError ("formula show: give exactly one FILE.kickformula (and optionally --json)");
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);
    reportFormula (file, readOrFail (file), json, out);
    return 0;
}
} // namespace

int runFormula (juce::StringArray& args, std::ostream& out)
{
    const auto action = args.isEmpty() ? juce::String() : args[0];
    // Removing from an empty array does nothing, so a bare "formula" reaches the error at the end
    // with an empty action.
    args.remove (0);
    if (action == "save")
        return saveFormula (args, out);
    if (action == "show")
        return showFormula (args, out);
    if (action == "measure")
        return measureFormulas (args, out);
    throw CliError (("formula " + action + ": expected save, show or measure").toStdString());
}
} // namespace cli
