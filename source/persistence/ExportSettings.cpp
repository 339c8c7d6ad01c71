/*
 * Keeps the export options between sessions as one text value in a settings file, opened anew at
 * each use.
 */
#include "persistence/ExportSettings.h"

#include <juce_data_structures/juce_data_structures.h>

namespace exportsettings
{
namespace
{
constexpr const char* key = "exportOptions";

juce::PropertiesFile open()
{
    return juce::PropertiesFile (file(), juce::PropertiesFile::Options());
}
} // namespace

juce::File file()
{
    return juce::File ("~/.config/Orrinth/Export.settings");
}

ExportOptions recall()
{
    return ExportOptions::fromText (open().getValue (key));
}

void remember (const ExportOptions& options)
{
    auto settings = open();
    // Options are sanitised before storing, and saveIfNeeded then writes them out at once.
    settings.setValue (key, options.sanitised().toText());
    settings.saveIfNeeded();
}
} // namespace exportsettings
