#include "DisplayAtoms.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

// Every test runs with HOME in a fresh temporary folder, so nothing touches the user's real
// music or documents folders, and inside a message manager, which the parameter tree needs.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("orrinth-test-home-" + juce::Uuid().toString(), {}, false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_MUSIC_DIR");
    unsetenv ("XDG_DOCUMENTS_DIR");

    createWindowManagerAtoms();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}
