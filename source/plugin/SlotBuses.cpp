#include "plugin/PluginProcessor.h"
#include "plugin/StandaloneSlotBuses.h"

#include <atomic>

namespace
{
std::atomic<bool> standaloneSlotBuses { false };
} // namespace

void offerSlotBusesInTheStandalone (bool offered) noexcept
{
    standaloneSlotBuses.store (offered);
}

bool slotBusesOfferedInTheStandalone() noexcept
{
    return standaloneSlotBuses.load();
}

juce::AudioProcessor::BusesProperties OrrinthProcessor::busesWithSlotOutputs (SlotBuses slotBuses)
{
    auto buses = BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                  .withInput ("Trigger", juce::AudioChannelSet::stereo(), false);
    if (slotBuses == SlotBuses::none)
        return buses;
    for (const auto& slot : slotSpecs)
        buses = buses.withOutput (slot.name, juce::AudioChannelSet::stereo(), false);
    return buses;
}

bool OrrinthProcessor::slotOutputsSupported (const BusesLayout& layouts)
{
    const auto count = layouts.outputBuses.size() - 1;
    if (count != 0 && count != numSlots)
        return false;
    for (int b = 1; b < layouts.outputBuses.size(); ++b)
    {
        const auto& set = layouts.outputBuses.getReference (b);
        if (! set.isDisabled() && set != juce::AudioChannelSet::mono() && set != juce::AudioChannelSet::stereo())
            return false;
    }
    return true;
}

// A bus whose channels the buffer does not hold (a host that passed fewer than the layout
// says), or that the caller said it had nothing for, is left off: its slot plays in the main
// mix. Nothing here allocates.
int OrrinthProcessor::gatherSlotOutputs (juce::AudioBuffer<float>& buffer, SlotOutputs& outputs) const noexcept
{
    outputs.clear();
    auto mainChannels = buffer.getNumChannels();
    const auto buses = std::min (getBusCount (false) - 1, numSlots);
    for (int slot = 0; slot < buses; ++slot)
    {
        const auto* bus = getBus (false, slot + 1);
        const auto channels = bus != nullptr && bus->isEnabled() ? bus->getNumberOfChannels() : 0;
        if (channels < 1 || (slotBusesGiven & (1u << slot)) == 0)
            continue;
        const auto first = bus->getChannelIndexInProcessBlockBuffer (0);
        if (first < 0 || first + std::min (channels, 2) > buffer.getNumChannels())
            continue;
        outputs.set (slot, buffer.getWritePointer (first), channels >= 2 ? buffer.getWritePointer (first + 1) : nullptr);
        mainChannels = std::min (mainChannels, first);
    }
    // The engine clears the main mix; everything after it starts silent here.
    for (int c = mainChannels; c < buffer.getNumChannels(); ++c)
        juce::FloatVectorOperations::clear (buffer.getWritePointer (c), buffer.getNumSamples());
    return mainChannels;
}
