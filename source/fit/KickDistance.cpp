/*
 * Turns a kick's measures into eleven numbers on comparable scales and gives the distance of two
 * kicks as the root mean square of their scaled differences. The scales come first: they are
 * learned from labelled kicks, or taken from a built-in set when there are too few. Single
 * distances and the sorted list of cross-group pairs then divide by those scales. The position of
 * a feature ties names, features and scales together, so a reordering has to touch all three.
 */
#include "fit/KickDistance.h"

#include <algorithm>
#include <cmath>

namespace kickdistance
{
namespace
{
const char* const names[numFeatures] { "pitch 10 ms", "pitch 100 ms", "glide",  "decay -20", "decay -40", "decay shape",
                                       "attack",      "click",        "centroid", "density", "crest" };

// Counted from 55 Hz, so 110 Hz gives 12; no pitch gives 0, the same as 55 Hz itself.
double semitones (double hz) { return hz > 0.0 ? 12.0 * std::log2 (hz / 55.0) : 0.0; }
// The added 1 keeps 0 ms at 0 instead of minus infinity: 7 ms gives 3, 15 ms gives 4.
double octavesOfMs (double ms) { return std::log2 (1.0 + std::max (0.0, ms)); }

double rootMeanSquare (const Features& a, const Features& b, const Features& scale)
{
    double sum = 0.0;
    for (int f = 0; f < numFeatures; ++f)
    {
        // The floor avoids a division by zero for a feature on which the measured kicks all agree.
        const auto d = (a[(size_t) f] - b[(size_t) f]) / std::max (1.0e-6, scale[(size_t) f]);
        sum += d * d;
    }
    // Taking the mean keeps the unit: two kicks one scale apart on every feature are at distance
    // 1.
    return std::sqrt (sum / numFeatures);
}
} // namespace

const char* featureName (int index) { return names[juce::jlimit (0, numFeatures - 1, index)]; }

Features featuresOf (const KickMeasures& m)
{
    // An unpitched moment counts as the settled pitch, so a kick is not far off for a gap.
    const auto pitchOr = [&m] (double hz) { return semitones (hz > 0.0 ? hz : m.settledHz); };
    return { pitchOr (m.pitch10Hz),        pitchOr (m.pitch100Hz),      octavesOfMs (m.glideMs),
             octavesOfMs (m.decay20Ms),    octavesOfMs (m.decay40Ms),   m.decayShape,
             std::log2 (0.1 + m.attackMs), m.clickDb,                    std::log2 (std::max (1.0, m.centroidHz)),
             m.densityDb,                  m.crestDb };
}

Spread spreadOf (const std::vector<Features>& given, const std::vector<juce::String>& givenKits)
{
    if (given.size() < 3 || givenKits.size() != given.size())
        return realKits();
    // A kit that shares another's kick (or a velocity that only scales it) adds no second kick.
    std::vector<Features> kicks;
    std::vector<juce::String> kits;
    // Only exact equality counts as a repeat. The first kick keeps its kit's name and the later
    // name is dropped, so both lists stay parallel.
    for (size_t i = 0; i < given.size(); ++i)
        if (std::find (kicks.begin(), kicks.end(), given[i]) == kicks.end())
        {
            kicks.push_back (given[i]);
            kits.push_back (givenKits[i]);
        }
    if (kicks.size() < 3)
        return realKits();
    Spread s;
    s.kicks = (int) kicks.size();
    for (int f = 0; f < numFeatures; ++f)
    {
        double mean = 0.0, square = 0.0;
        for (const auto& k : kicks)
            mean += k[(size_t) f] / (double) kicks.size();
        // The sample variance, over n - 1; the check above leaves at least three kicks, so the
        // divisor is 2 or more.
        for (const auto& k : kicks)
            square += (k[(size_t) f] - mean) * (k[(size_t) f] - mean) / (double) (kicks.size() - 1);
        s.scale[(size_t) f] = std::sqrt (square);
    }
    std::vector<double> distances;
    // Needs the finished scales from the loop above. Pairs within one kit are left out, as they
    // would pull the threshold down if a kit's kicks resemble each other.
    for (size_t a = 0; a < kicks.size(); ++a)
        for (size_t b = a + 1; b < kicks.size(); ++b)
            if (kits[a] != kits[b])
                distances.push_back (rootMeanSquare (kicks[a], kicks[b], s.scale));
    if (distances.empty())
        return realKits();
    std::sort (distances.begin(), distances.end());
    s.pairs = (int) distances.size();
    // The lower quartile without interpolation: 336 pairs take index 84, fewer than four take the
    // smallest.
    s.threshold = distances[distances.size() / 4];
    return s;
}

const Spread& realKits()
{
    // `scripts/measure-factory.sh` prints these again: 32 kicks, of which 28 differ (the Jazz kit
    // shares the Brush kit's), and 336 pairs of different kits.
    static const Spread measured { { 5.217, 7.879, 1.337, 0.834, 0.804, 0.505, 1.465, 8.555, 0.548, 13.676, 1.703 }, 1.155, 28, 336 };
    return measured;
}

double distance (const Features& a, const Features& b, const Spread& spread) { return rootMeanSquare (a, b, spread.scale); }

std::vector<Pair> pairsAcrossGroups (const std::vector<Features>& kicks, const std::vector<juce::String>& groups, const Spread& spread)
{
    std::vector<Pair> pairs;
    // Starting b after a lists a pair once and never a kick with itself; a kick without a group
    // entry is skipped.
    for (size_t a = 0; a < kicks.size(); ++a)
        for (size_t b = a + 1; b < kicks.size(); ++b)
            if (a < groups.size() && b < groups.size() && groups[a] != groups[b])
                pairs.push_back ({ a, b, distance (kicks[a], kicks[b], spread) });
    std::sort (pairs.begin(), pairs.end(), [] (const Pair& x, const Pair& y) { return x.distance < y.distance; });
    return pairs;
}
} // namespace kickdistance
