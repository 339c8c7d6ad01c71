#include "TempHome.h"

#include <gtest/gtest.h>

// The core's tests run without any window or message loop.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const TempHome home;
    return RUN_ALL_TESTS();
}
