#include "CliApp.h"

#include "CliError.h"
#include "ParamsCommand.h"
#include "RecipeOptions.h"
#include "processor/PluginProcessor.h"

#include <ostream>

namespace cli
{
const char* const helpText =
    R"(orrinth-cli: the Orrinth kick instrument, headless

Usage: orrinth-cli COMMAND [recipe options] [command options]

Recipe options (every command takes them; applied in this order):
  --active N         use N slots, 3..10
  --load N=PATH      load an audio file (wav, aif, aiff, flac, ogg, mp3) into slot N (0..9); repeatable
  --set ID=VALUE     set a parameter in its own units (tune3=-2.5, master=0.8, mute1=1); repeatable
  --lock KEY N       lock setting KEY (mix, tune, off, pol, eqlo, eqmid, eqhi, hp, lp, drive, clip,
                     atk, dec, pdrp, pdrt, gain, strt, end) of slot N against the tools; repeatable

Commands:
  params [--json]    list all 202 parameters in host order: ID, name, range, default, value, text
  help               show this text (also --help, -h)

Exit status: 0 on success, 1 on a failed operation, 2 on a bad argument.
)";

namespace
{
int runParams (juce::StringArray& args, std::ostream& out)
{
    const bool json = takeFlag (args, "--json");
    auto recipe = takeRecipeOptions (args);
    if (! args.isEmpty())
        throw CliError ((args[0] + ": unknown option for params").toStdString());

    OrrinthProcessor proc;
    applyRecipe (proc, recipe);
    listParameters (proc, json, out);
    return 0;
}
} // namespace

int run (juce::StringArray args, std::ostream& out, std::ostream& err)
{
    if (args.isEmpty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h")
    {
        (args.isEmpty() ? err : out) << helpText;
        return args.isEmpty() ? 2 : 0;
    }

    const auto command = args[0];
    args.remove (0);

    try
    {
        if (args.contains ("--help") || args.contains ("-h"))
        {
            out << helpText;
            return 0;
        }
        if (command == "params")
            return runParams (args, out);
        throw CliError ((command + ": unknown command (try orrinth-cli --help)").toStdString());
    }
    catch (const CliError& e)
    {
        err << "orrinth-cli: " << e.what() << "\n";
        return 2;
    }
}
} // namespace cli
