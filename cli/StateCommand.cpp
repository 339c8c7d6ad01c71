/*
 * Applies the recipe options to a new processor and writes the state blob it produces to the file
 * given with -o. All arguments are checked before the processor is built.
 */
#include "CliError.h"
#include "Commands.h"
#include "RecipeOptions.h"
#include "plugin/PluginProcessor.h"

#include <ostream>

namespace cli
{
// A host's view of the recipe: the very blob a host keeps in its project, for --state.
int runState (juce::StringArray& args, std::ostream& out)
{
    const auto action = args.isEmpty() ? juce::String() : args[0];
    // Removing from an empty StringArray does nothing, so a missing action simply reaches the
    // error below.
    args.remove (0);
    if (action != "save")
        throw CliError (("state " + action + ": expected save").toStdString());

    const auto path = takeOption (args, "-o");
    const auto recipe = takeRecipeOptions (args);
    rejectLeftovers (args, "state save");
    if (path.isEmpty())
        throw CliError ("state save: -o FILE is required");

    OrrinthProcessor proc;
    applyRecipe (proc, recipe);
    juce::MemoryBlock blob;
    proc.getStateInformation (blob);

    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    // replaceWithData goes through a temporary file, so a failed write does not leave a
    // half-written target.
    if (target.getParentDirectory().createDirectory().failed() || ! target.replaceWithData (blob.getData(), blob.getSize()))
        throw CliError ((target.getFullPathName() + ": cannot write the state file").toStdString(), 1);
    out << target.getFullPathName() << "  " << (int) blob.getSize() << " bytes\n";
    return 0;
}
} // namespace cli
