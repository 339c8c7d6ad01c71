#include "metering/OutputMeter.h"

#include <cmath>

void OutputMeter::measure (const juce::AudioBuffer<float>& buffer) noexcept
{
    measure (buffer.getArrayOfReadPointers(), buffer.getNumChannels(), buffer.getNumSamples());
}

void OutputMeter::measure (const float* const* channels, int numChannels, int numSamples) noexcept
{
    float peak = 0.0f;
    for (int c = 0; c < numChannels; ++c)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (channels[c], numSamples);
        peak = juce::jmax (peak, std::abs (range.getStart()), std::abs (range.getEnd()));
    }
    // A NaN or infinity would stick at the top of the record; the engine never makes one, but a
    // meter must not be the part that lies about it.
    if (! std::isfinite (peak) || peak <= 0.0f)
        return;
    raise (recent, peak);
    raise (highest, peak);
}

void OutputMeter::raise (std::atomic<float>& record, float peak) noexcept
{
    auto seen = record.load (std::memory_order_relaxed);
    while (peak > seen && ! record.compare_exchange_weak (seen, peak, std::memory_order_relaxed))
    {
    }
}
