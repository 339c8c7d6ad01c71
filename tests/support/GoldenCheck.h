#pragma once

#include <juce_graphics/juce_graphics.h>

// The one comparison every golden test makes: against tests/golden/<file>, rewriting the
// reference instead (and skipping) when ORRINTH_UPDATE_GOLDEN=1; on a mismatch the actual
// picture and a difference map are left in the output folder. See GoldenImages.h.
namespace golden
{
void expectMatchesReference (const juce::Image& actual, const juce::String& file);
}
