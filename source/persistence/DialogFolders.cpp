/*
 * Remembers one folder per kind of dialog in a small settings file. The file is opened afresh for
 * each read or write, and a kept folder that has since vanished is replaced by its nearest
 * existing parent.
 */
#include "persistence/DialogFolders.h"

#include <juce_data_structures/juce_data_structures.h>

namespace dialogfolders
{
namespace
{
// These keys are stored in the settings file, so changing one forgets the folder kept under it.
const char* keyOf (Kind kind)
{
    switch (kind)
    {
        case Kind::samples:  return "samplesFolder";
        case Kind::formulas: return "formulasFolder";
        case Kind::kicks:    return "kicksFolder";
    }
    return "";
}

// Read and written whole at each use: dialogs are rare, and another instance may have
// written the file since.
juce::PropertiesFile open()
{
    return juce::PropertiesFile (file(), juce::PropertiesFile::Options());
}
} // namespace

juce::File file()
{
    return juce::File ("~/.config/Orrinth/Folders.settings");
}

juce::File nearestExistingFolder (const juce::File& folder)
{
    auto f = folder;
    // The root is its own parent, which ends the climb. With /a/b/c and /a/b gone, the result is
    // /a.
    while (! f.isDirectory() && f.getParentDirectory() != f)
        f = f.getParentDirectory();
    return f;
}

juce::File musicFolder()
{
    return nearestExistingFolder (juce::File::getSpecialLocation (juce::File::userMusicDirectory));
}

juce::File startFolder (Kind kind, const juce::File& fallback)
{
    const auto kept = open().getValue (keyOf (kind));
    // A kind with nothing kept yet gives empty text, which is not an absolute path, and so falls
    // back too.
    if (! juce::File::isAbsolutePath (kept))
        return fallback;
    return nearestExistingFolder (juce::File (kept));
}

void remember (Kind kind, const juce::File& chosen)
{
    if (chosen == juce::File())
        return;
    auto settings = open();
    settings.setValue (keyOf (kind), chosen.getParentDirectory().getFullPathName());
    settings.saveIfNeeded();
}
} // namespace dialogfolders
