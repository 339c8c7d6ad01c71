/*
 * Renders a kick through KickExporter and remembers the result as the last elixir. A first cook
 * takes a CookedRecipe from the layers, while cooking again reuses the kept one, so later changes
 * to the slots don't reach it. Both go through write, which replaces the remembered elixir only
 * after the exporter reports success.
 */
#include "persistence/Cook.h"

#include "export/KickExporter.h"
#include "persistence/Folders.h"

bool Cook::cook (const LayerRenderer& layers, int activeSlots, double hostRate, const ExportOptions& chosen, int number,
                 const juce::String& recipeName)
{
    return write (CookedRecipe::take (layers, activeSlots, hostRate, recipeName), chosen, number);
}

bool Cook::cookAgain (const ExportOptions& chosen)
{
    // After present there is a path but no recipe, so both are checked. This refusal leaves the
    // status as it was.
    if (cookedFrom == nullptr || path.isEmpty())
        return false;
    return write (cookedFrom, chosen, elixirNumber);
}

// The recipe is taken by value, so this call holds its own share while it exports and while
// cookedFrom is replaced.
bool Cook::write (std::shared_ptr<const CookedRecipe> recipe, const ExportOptions& chosen, int number)
{
    const KickExporter exporter (recipe->layers(), recipe->activeSlots(), recipe->hostRate(), chosen);
    const auto written = exporter.writeKick (persistence::elixirFolder(), KickExporter::Naming::now (number, recipe->recipeName()),
                                             juce::Random::getSystemRandom());
    // Each failure returns before any field of the last elixir is touched; only the status
    // changes. Cancelled and folder-exists results are both reported as a failed write.
    switch (written.status)
    {
        case KickExporter::Status::ok:           break;
        case KickExporter::Status::empty:        lastStatus = Status::empty; return false;
        case KickExporter::Status::silent:       lastStatus = Status::silent; return false;
        case KickExporter::Status::badOptions:   lastStatus = Status::badOptions; return false;
        case KickExporter::Status::cancelled:
        case KickExporter::Status::folderExists:
        case KickExporter::Status::writeFailed:  lastStatus = Status::writeFailed; return false;
    }

    name = "ELIXIR #" + juce::String (number);
    path = written.target.getFullPathName();
    SlotBank::computePeaks (written.kick, peaks);
    options = chosen;
    rate = chosen.renderRate (recipe->hostRate());
    elixirNumber = number;
    // Moved only now, because the lines above still read the recipe.
    cookedFrom = std::move (recipe);
    lastStatus = Status::ok;
    return true;
}

juce::String Cook::statusMessage() const
{
    switch (lastStatus)
    {
        case Status::writeFailed: return "(!) could not write the kick to " + persistence::elixirFolder().getFullPathName();
        case Status::silent:      return "(!) nothing to hear: every layer is muted, at zero, or trimmed to silence";
        case Status::empty:       return "(!) the cauldron is empty; add ingredients first";
        case Status::badOptions:  return juce::String ("(!) ") + ExportOptions::floatOnlyInWav;
        case Status::ok:          break;
    }
    return {};
}

void Cook::present (const juce::String& elixirName, const juce::String& elixirPath, const juce::Array<float>& elixirPeaks)
{
    name = elixirName;
    path = elixirPath;
    peaks = elixirPeaks;
    // Dropping the recipe makes cookAgain refuse, rather than write an earlier cook under the
    // presented name. Options, rate and number keep their earlier values.
    cookedFrom.reset();
    lastStatus = Status::ok;
}

juce::String Cook::exportElixir() const
{
    // Looked up on disk at each call, so a file deleted since the cook gives empty text.
    return path.isNotEmpty() && juce::File (path).existsAsFile() ? path : juce::String();
}
