/*
 * Folds the sample generation, slot count, per-slot settings and punch into one running 64-bit
 * hash. The hash so far is multiplied before each value is added, so the order of mixing is part
 * of the result.
 */
#include "engine/StackFingerprint.h"

#include "analysis/PitchDetectionDetail.h"

#include <cmath>

namespace
{
constexpr juce::uint64 fnvPrime = 1099511628211ull;

// Values enter the fingerprint in thousandths, so a change of at least 0.001 always moves it.
juce::uint64 mixIn (juce::uint64 h, double value)
{
    const auto scaled = pitchdetail::roundHalfEven (value * 1000.0);
    // Casting NaN or infinity to an integer is undefined, so those count as 0.
    const auto asInteger = std::isfinite (scaled) ? (juce::int64) scaled : (juce::int64) 0;
    return h * fnvPrime + (juce::uint64) asInteger;
}
} // namespace

juce::uint64 stackFingerprint (const LayerRenderer& layers, int activeSlots)
{
    // A slot setting neither listed here nor mixed in below leaves the hash unmoved.
    static constexpr SlotKey keys[] { SlotKey::mix, SlotKey::mute, SlotKey::tune, SlotKey::off, SlotKey::pol,
                                      SlotKey::hp, SlotKey::lp, SlotKey::eqlo, SlotKey::eqmid, SlotKey::eqhi,
                                      SlotKey::drive, SlotKey::clip, SlotKey::atk, SlotKey::dec, SlotKey::pdrp,
                                      SlotKey::pdrt, SlotKey::rev, SlotKey::gain };

    const auto& params = layers.params();
    const auto& bank = layers.slots();
    auto h = (juce::uint64) (juce::uint32) bank.sampleGeneration() * 977u + (juce::uint64) activeSlots;
    for (int slot = 0; slot < numSlots; ++slot)
    {
        for (const auto key : keys)
            h = mixIn (h, (double) params.get (key, slot));

        // Trims enter in samples: the same percentage is a different cut on another sample.
        const auto length = (double) bank.audio (slot).sample.getNumSamples();
        // A start of 10 percent enters as 441 samples of 4410 but as 882 of 8820.
        h = mixIn (h, (double) params.get (SlotKey::strt, slot) * 0.01 * length);
        h = mixIn (h, (double) params.get (SlotKey::end, slot) * 0.01 * length);
    }
    return mixIn (h, (double) params.punch());
}
