#pragma once

#include "fit/KickMeasures.h"

#include <array>
#include <vector>

// How far apart two kicks sound: their measures on comparable scales (semitones, octaves of
// time and frequency, decibels), each divided by how far real kicks spread on it, and the root
// mean square of the differences. The factory library is judged against real drum kits with it.
namespace kickdistance
{
inline constexpr int numFeatures = 11;
using Features = std::array<double, numFeatures>;

// Any thread: "pitch 10 ms", ... in the order of Features.
const char* featureName (int index);

// Any thread: a kick's measures on the scales the distance compares.
Features featuresOf (const KickMeasures&);

// How far real kicks spread: each feature's standard deviation, and the distance below which
// two kicks of different real kits are seldom found (the lower quartile of such pairs).
struct Spread
{
    Features scale {};
    double threshold = 0.0;
    int kicks = 0, pairs = 0; // what it was measured from
};

// Any thread: the spread of the given kicks, `kits[i]` naming the kit kick i comes from; a kick
// measured the same as an earlier one counts once. Fewer than three kicks, or no two kits,
// give the built-in spread.
Spread spreadOf (const std::vector<Features>& kicks, const std::vector<juce::String>& kits);

// Any thread: the spread measured from the General MIDI drum kits of Debian's
// fluid-soundfont-gm (FluidR3_GM.sf2: every kit of bank 128, notes 35 and 36, velocities 127
// and 90, rendered by fluidsynth at 48 kHz; scripts/measure-factory.sh does it again).
const Spread& realKits();

// Any thread: the distance of two kicks in units of the spread.
double distance (const Features&, const Features&, const Spread&);

struct Pair
{
    size_t a, b;
    double distance;
};
// Any thread: every pair of kicks from different groups, closest first.
std::vector<Pair> pairsAcrossGroups (const std::vector<Features>&, const std::vector<juce::String>& groups, const Spread&);
} // namespace kickdistance
