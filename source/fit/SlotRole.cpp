#include "fit/SlotRole.h"

namespace slotrole
{
namespace
{
using B = FitFeatures::Band;

// Below this the lack is worth a line.
constexpr double wellEnough = 0.6;

// How long the low end holds, 0 at 100 ms or less to 1 from 500 ms: an 808 rings on, a
// punchy kick is gone in a few hundred milliseconds.
double sustain (const FitFeatures& f)
{
    return juce::jlimit (0.0, 1.0, (f.decayMs - 100.0) / 400.0);
}

// How much of a punch it is: 1 up to 500 ms, 0 from a second on, where a kick has become a
// ringing 808.
double punch (const FitFeatures& f)
{
    return 1.0 - juce::jlimit (0.0, 1.0, (f.decayMs - 500.0) / 500.0);
}

juce::String percentOf (double share, const char* where)
{
    const auto percent = juce::roundToInt (100.0 * share);
    return percent < 5 ? juce::String ("nothing ") + where : "only " + juce::String (percent) + " % of it " + where;
}
} // namespace

Role of (int slot) noexcept
{
    return slot <= 0 ? Role::lowEnd : slot == 1 ? Role::body : Role::transient;
}

const char* job (Role r) noexcept
{
    return r == Role::lowEnd ? "the low end" : r == Role::body ? "the body" : "transient and colour";
}

double fit (Role r, const FitFeatures& f)
{
    if (! f.audible)
        return 0.0;
    const auto whole = fitfeatures::shares (f.wholeDb), early = fitfeatures::shares (f.earlyDb);
    switch (r)
    {
        case Role::lowEnd:
            return whole[B::sub] * (0.6 + 0.4 * sustain (f));
        case Role::body:
            return (whole[B::sub] + whole[B::body]) * (0.8 + 0.2 * punch (f));
        case Role::transient:
            break;
    }
    return 0.5 * early[B::click] + 0.5 * (1.0 - whole[B::sub]);
}

bool fills (Role r, FitFeatures::Band b) noexcept
{
    return r == Role::lowEnd ? b == B::sub : r == Role::body ? b != B::click : b == B::click;
}

juce::String lack (Role r, const FitFeatures& f)
{
    if (! f.audible)
        return "silent";
    if (fit (r, f) >= wellEnough)
        return {};
    const auto whole = fitfeatures::shares (f.wholeDb), early = fitfeatures::shares (f.earlyDb);
    juce::String what;
    if (r == Role::lowEnd)
        what = whole[B::sub] < wellEnough ? percentOf (whole[B::sub], "below 120 Hz")
                                          : "its low end dies within " + juce::String (juce::roundToInt (f.decayMs)) + " ms";
    else if (r == Role::body)
        what = whole[B::sub] + whole[B::body] < wellEnough
                   ? percentOf (whole[B::sub] + whole[B::body], "below 1 kHz")
                   : "it rings on for " + juce::String (juce::roundToInt (f.decayMs)) + " ms";
    else
        what = early[B::click] < 0.5 ? juce::String ("no click above 2 kHz in its first 10 ms")
                                     : juce::String (juce::roundToInt (100.0 * whole[B::sub])) + " % of it is sub below 120 Hz";
    return what + " for " + job (r);
}
} // namespace slotrole
