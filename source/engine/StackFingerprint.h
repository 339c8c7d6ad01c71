#pragma once

#include "engine/LayerRenderer.h"

// Any thread that may read the layers (the message thread): a hash of everything that moves how
// the stack sounds against itself and in time: the samples, the slot count, every layer's
// setting that shapes or moves its hit (the trims in samples) and PUNCH. Cheap, so a timer can
// ask it often and rerun its costly renders only when it moves. MASTER is left out: the level
// of the whole kick moves nothing in time.
juce::uint64 stackFingerprint (const LayerRenderer&, int activeSlots);
