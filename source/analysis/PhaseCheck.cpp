#include "analysis/LowEnd.h"
#include "analysis/PitchDetectionDetail.h"
#include "processor/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <vector>

namespace
{
// Cosine similarity of two renders as they stand, no time search.
float correlation (const std::vector<float>& a, const std::vector<float>& b)
{
    const auto n = juce::jmin (a.size(), b.size());
    double dot = 0.0, ea = 0.0, eb = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        dot += (double) (a[i] * b[i]);
        ea += (double) (a[i] * a[i]);
        eb += (double) (b[i] * b[i]);
    }
    if (ea < 1e-9 || eb < 1e-9)
        return 0.0f;
    return (float) (dot / std::sqrt (ea * eb));
}

juce::String pairText (int i, int j)
{
    return juce::String (slotTitles[(size_t) i]).toUpperCase() + " x " + juce::String (slotTitles[(size_t) j]).toUpperCase();
}

constexpr juce::uint64 fnvPrime = 1099511628211ull;

// Values enter the fingerprint in thousandths, so a change of at least 0.001 always moves it.
juce::uint64 mixIn (juce::uint64 h, double value)
{
    const auto scaled = pitchdetail::roundHalfEven (value * 1000.0);
    const auto asInteger = std::isfinite (scaled) ? (juce::int64) scaled : (juce::int64) 0;
    return h * fnvPrime + (juce::uint64) asInteger;
}
} // namespace

void OrrinthProcessor::updatePhaseStatus()
{
    std::vector<int> audible;
    for (int slot = 0; slot < numSlots; ++slot)
        if (slotAudible (slot))
            audible.push_back (slot);

    if (audible.size() < 2)
    {
        phaseStatus = {};
        return;
    }

    std::vector<std::vector<float>> lowEnds;
    lowEnds.reserve (audible.size());
    for (const auto slot : audible)
    {
        lowEnds.push_back (renderSlotMono (slot, lowend::renderLength, ownOffset, ownPolarity));
        lowend::lowPassTwice (lowEnds.back());
    }

    // The first pair in index order keeps the place on a tie.
    auto lowest = 1.0f;
    juce::String worstPair;
    for (size_t a = 0; a < audible.size(); ++a)
        for (size_t b = a + 1; b < audible.size(); ++b)
        {
            const auto c = correlation (lowEnds[a], lowEnds[b]);
            if (c < lowest)
            {
                lowest = c;
                worstPair = pairText (audible[a], audible[b]);
            }
        }

    if (worstPair.isEmpty())
        phaseStatus = "phase: good";
    else if (lowest < -0.25f)
        phaseStatus = "(!) PHASE CLASH: " + worstPair + " are cancelling in the low end; try FIX PHASE";
    else if (lowest < 0.1f)
        phaseStatus = "phase: ok (" + worstPair + " slightly opposed)";
    else
        phaseStatus = "phase: good";
}

// Called by the editor's timer: cheap when nothing moved, so the costly renders only run
// after a change. "master" is left out because the level of the whole kick cannot change
// how two layers line up.
void OrrinthProcessor::refreshAnalysis()
{
    static constexpr SlotKey keys[] { SlotKey::mix, SlotKey::mute, SlotKey::tune, SlotKey::off, SlotKey::pol,
                                      SlotKey::hp, SlotKey::lp, SlotKey::eqlo, SlotKey::eqmid, SlotKey::eqhi,
                                      SlotKey::drive, SlotKey::clip, SlotKey::atk, SlotKey::dec, SlotKey::pdrp,
                                      SlotKey::pdrt, SlotKey::rev, SlotKey::gain };

    auto h = (juce::uint64) (juce::uint32) sampleGeneration * 977u + (juce::uint64) getActiveSlots();
    for (int slot = 0; slot < numSlots; ++slot)
    {
        for (const auto key : keys)
            h = mixIn (h, (double) param (key, slot));

        // Trims enter in samples: the same percentage is a different cut on another sample.
        const auto length = (double) voices[(size_t) slot].sample.getNumSamples();
        h = mixIn (h, (double) param (SlotKey::strt, slot) * 0.01 * length);
        h = mixIn (h, (double) param (SlotKey::end, slot) * 0.01 * length);
    }
    h = mixIn (h, (double) punchValue());

    if (h == analysisHash)
        return;
    analysisHash = h;
    updatePhaseStatus();
    sendChangeMessage();
}
