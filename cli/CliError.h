#pragma once

#include <stdexcept>
#include <string>

namespace cli
{
// A bad argument: the message names the argument and is printed as one line on stderr.
struct CliError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
} // namespace cli
