#pragma once

#include <juce_core/juce_core.h>

#include <iosfwd>

namespace cli
{
// Runs one orrinth-cli command line (without the program name); returns the exit code.
// Errors are one line on err; results go to out.
int run (juce::StringArray args, std::ostream& out, std::ostream& err);

extern const char* const helpText;
} // namespace cli
