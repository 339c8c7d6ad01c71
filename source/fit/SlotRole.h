#pragma once

#include "fit/FitFeatures.h"

#include <juce_core/juce_core.h>

// What a slot is for, as its strip's subtitle says, and how well a kick does that job: BASE
// carries the low end (the 808), CORE the body of the kick, SPARK and the extra ingredients the
// transient and colour on top. The fit ranking judges a candidate for the job of the slot it
// would fill, so a hat never wins the low end for sitting quietly in the stack. Any thread.
namespace slotrole
{
enum class Role { lowEnd, body, transient };

// The role of a slot (0 = BASE); any index past CORE is transient and colour.
Role of (int slot) noexcept;

// The job in words, as the lines below end: "the low end", "the body", "transient and colour".
const char* job (Role) noexcept;

// How well a kick does the job, 0..1, from its band balance and decay alone (level plays no
// part): the low end's share below 120 Hz and how long it holds; the body's share below 1 kHz
// and its punch (a second-long ring is the low end's job); the transient's click in the first
// 10 ms and how little of it is sub. 0 for silence.
double fit (Role, const FitFeatures&);

// Whether a band is where the job puts the candidate: overlap with the stack there is the job
// (the low-end sum judges it), not masking.
bool fills (Role, FitFeatures::Band) noexcept;

// What the kick lacks for the job ("nothing below 120 Hz for the low end"); empty when it
// does the job well enough.
juce::String lack (Role, const FitFeatures&);
} // namespace slotrole
