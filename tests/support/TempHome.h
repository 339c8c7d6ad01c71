#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// HOME in a fresh temporary folder for a whole test run, so nothing touches the user's real
// music or documents folders; the folder goes when the run ends. A test that keeps settings
// every instance shares (the export options) holds one of its own, so that what it keeps does
// not reach the tests after it: the HOME before comes back when it ends.
struct TempHome
{
    TempHome()
    {
        if (const auto* home = std::getenv ("HOME"))
            previous = home;
        dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("orrinth-test-home-" + juce::Uuid().toString(), {}, false);
        dir.createDirectory();
        setenv ("HOME", dir.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_MUSIC_DIR");
        unsetenv ("XDG_DOCUMENTS_DIR");
        unsetenv ("XDG_CACHE_HOME");
    }

    ~TempHome()
    {
        if (previous.isNotEmpty())
            setenv ("HOME", previous.toRawUTF8(), 1);
        dir.deleteRecursively();
    }

    juce::File dir;
    juce::String previous;
};
