#pragma once

#include "CliApp.h"

#include <sstream>
#include <string>

// Runs one orrinth-cli command line in-process and keeps what it printed.
struct CliResult
{
    int code;
    std::string out, err;
};

inline CliResult runCli (const juce::StringArray& args)
{
    std::ostringstream out, err;
    const int code = cli::run (args, out, err);
    return { code, out.str(), err.str() };
}
