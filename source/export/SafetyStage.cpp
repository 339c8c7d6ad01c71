#include "export/SafetyStage.h"

#include "engine/TruePeakLimiter.h"

namespace safetystage
{
std::vector<float> limit (juce::AudioBuffer<float>& mix, double rate, bool on)
{
    const auto n = mix.getNumSamples();
    const auto channels = mix.getNumChannels();
    constexpr auto late = TruePeakLimiter::latencySamples();

    // The limiter lets each sample out `late` samples after it took it in: run it that much
    // longer on silence and read the output from that far on.
    juce::AudioBuffer<float> padded (channels, n + late);
    padded.clear();
    for (int c = 0; c < channels; ++c)
        padded.copyFrom (c, 0, mix, c, 0, n);
    std::vector<float> gains ((size_t) (n + late), 1.0f);

    TruePeakLimiter limiter;
    limiter.prepare (rate, channels);
    limiter.setEnabled (on);
    limiter.process (padded.getArrayOfWritePointers(), channels, n + late, gains.data());

    for (int c = 0; c < channels; ++c)
        mix.copyFrom (c, 0, padded, c, late, n);
    gains.erase (gains.begin(), gains.begin() + late);
    return gains;
}

void applyGains (juce::AudioBuffer<float>& buffer, const std::vector<float>& gains)
{
    const auto n = juce::jmin (buffer.getNumSamples(), (int) gains.size());
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* data = buffer.getWritePointer (c);
        for (int i = 0; i < n; ++i)
            data[i] *= gains[(size_t) i];
    }
}
} // namespace safetystage
