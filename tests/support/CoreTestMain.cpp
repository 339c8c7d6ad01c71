#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

// The core's tests run without any window or message loop, with HOME in a fresh temporary
// folder so nothing touches the user's real music or documents folders.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("orrinth-core-test-home-" + juce::Uuid().toString(), {}, false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_MUSIC_DIR");
    unsetenv ("XDG_DOCUMENTS_DIR");

    const auto result = RUN_ALL_TESTS();
    home.deleteRecursively();
    return result;
}
