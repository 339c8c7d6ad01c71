#include "DisplayAtoms.h"
#include "DisplayErrors.h"
#include "TempHome.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Every test runs with HOME in a fresh temporary folder and inside a message manager, which
// the parameter tree needs; a window another test's process closes under a query ends nothing.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const TempHome home;
    createWindowManagerAtoms();
    tolerateVanishedWindows();

    const juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
