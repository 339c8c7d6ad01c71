#pragma once

#include "trigger/KickTemplate.h"

#include <juce_core/juce_core.h>

// A learned kick as a short line of text a recipe tree can keep: its rate, its length and its
// samples (their exact bits, base64). Reading checks every part; a damaged line gives the empty
// template, so nothing learned is used rather than a wrong kick.
namespace kicktemplatetext
{
// Any thread: the line for this template; empty for an empty template.
juce::String write (const KickTemplate&);

// Any thread: the template the line holds, or the empty one when the line is empty or damaged
// (a rate or length out of range, samples missing or too many, not finite, or without energy).
KickTemplate read (const juce::String&);
} // namespace kicktemplatetext
