#pragma once

#include <juce_core/juce_core.h>

#include <iosfwd>

namespace cli
{
// Runs one orrinth-cli command line (without the program name); returns the exit code.
// Errors are one line on err; results go to out.
int run (juce::StringArray args, std::ostream& out, std::ostream& err);

// True for the commands that paint (and so need the framework's windowing set up); the others
// need at most a message manager, for the parameter tree's timers.
bool paints (const juce::String& command);

extern const char* const helpText;
} // namespace cli
