#pragma once

#include <iosfwd>

class OrrinthProcessor;

namespace cli
{
// Lists every parameter in host order: ID, name, range, default, value and its text.
void listParameters (OrrinthProcessor&, bool asJson, std::ostream& out);
} // namespace cli
