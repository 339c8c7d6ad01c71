#pragma once

#include "editor/showcase/ShowcaseCatalogue.h"

namespace cli
{
// Takes the options that pose the chosen picture out of args (throws CliError on a malformed
// one): --slot, --face and --drag-over for the strip; --time, --pour, --pulse and --stir for
// the cauldron; --page, --flash and --smoke for the editor. Options meant for another picture are left behind, to be refused.
ShowcaseOptions takeShowcasePose (juce::StringArray& args, const Showcase&);
} // namespace cli
