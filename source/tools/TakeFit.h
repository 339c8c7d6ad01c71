#pragma once

#include "tools/Tools.h"

#include <vector>

// What ALIGN and FIX PHASE do to a slot's alternate takes. The slot's own sample is the
// reference: the tools' edits of the slot (its time and polarity) reach every take through
// the slot's settings, and each take gets a correction of its own against the reference, so
// that whichever take a hit plays, it sits in the stack as the reference does. Message thread
// (they render offline).
namespace tools
{
struct TakeCorrection
{
    int slot, take;
    float shiftMs;
    bool inverted;
};

// Each take's onset moved to the reference's onset; its polarity stays.
std::vector<TakeCorrection> alignTakes (const RecipeView&);
// Each take's low end lined up with the reference's (a shift within 3 ms of the onset
// alignment, and a flip when it sums stronger so); a reference without low end (a click) has
// its takes lined up by onset alone.
std::vector<TakeCorrection> phaseTakes (const RecipeView&);
// The corrections given to the takes they name.
void applyTakeCorrections (SlotAlternates&, const std::vector<TakeCorrection>&);
} // namespace tools
