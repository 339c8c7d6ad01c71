#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// The factory formulas the build made, and the variable the formula lists read to find them,
// set for the length of one test.
namespace factorytest
{
inline const juce::File built { ORRINTH_FACTORY_DIR };

struct FactoryAt
{
    explicit FactoryAt (const juce::File& folder) { setenv ("ORRINTH_FACTORY_FORMULAS", folder.getFullPathName().toRawUTF8(), 1); }
    ~FactoryAt() { unsetenv ("ORRINTH_FACTORY_FORMULAS"); }
};
} // namespace factorytest
