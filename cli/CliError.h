#pragma once

#include <stdexcept>
#include <string>

namespace cli
{
// A command that cannot go on: the message names the argument or the file at fault and is
// printed as one line on stderr. Bad arguments exit with 2, failed operations with 1.
struct CliError : std::runtime_error
{
    explicit CliError (const std::string& message, int code = 2) : std::runtime_error (message), exitCode (code) {}
    int exitCode;
};
} // namespace cli
