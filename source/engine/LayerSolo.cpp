/*
 * Keeps one bit per slot and changes it with atomic fetch_or and fetch_and, so simultaneous
 * changes to different slots are not lost.
 */
#include "engine/LayerSolo.h"

void LayerSolo::set (int slot, bool soloed) noexcept
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;
    const auto bit = 1u << slot;
    if (soloed)
        bits.fetch_or (bit);
    else
        bits.fetch_and (~bit);
}

bool LayerSolo::isSoloed (int slot) const noexcept
{
    return juce::isPositiveAndBelow (slot, numSlots) && ((bits.load() >> slot) & 1u) != 0;
}

std::uint32_t LayerSolo::heard (int activeSlots) const noexcept
{
    const auto count = juce::jlimit (0, numSlots, activeSlots);
    // With activeSlots 3 the mask is binary 111. Bits of higher slots are hidden here but stay
    // stored, so they count again once more slots are active.
    return bits.load() & ((1u << count) - 1u);
}

juce::String LayerSolo::status (int activeSlots) const
{
    const auto set = heard (activeSlots);
    if (set == 0)
        return {};
    juce::StringArray names;
    for (int i = 0; i < numSlots; ++i)
        if (((set >> i) & 1u) != 0)
            names.add (slotSpecs[(size_t) i].name);
    return "SOLO: " + names.joinIntoString (" + ") + " (live and AUDITION; COOK takes every layer)";
}
