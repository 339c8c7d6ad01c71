#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// HOME in a fresh temporary folder for a whole test run, so nothing touches the user's real
// music or documents folders; the folder goes when the run ends.
struct TempHome
{
    TempHome()
    {
        dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("orrinth-test-home-" + juce::Uuid().toString(), {}, false);
        dir.createDirectory();
        setenv ("HOME", dir.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_MUSIC_DIR");
        unsetenv ("XDG_DOCUMENTS_DIR");
        unsetenv ("XDG_CACHE_HOME");
    }

    ~TempHome() { dir.deleteRecursively(); }

    juce::File dir;
};
