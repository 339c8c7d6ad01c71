#include "trigger/KickTemplateText.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr double lowestRate = 8000.0, highestRate = 768000.0;
}

namespace kicktemplatetext
{
juce::String write (const KickTemplate& t)
{
    if (t.length <= 0 || t.length > KickTemplate::capacity)
        return {};
    juce::MemoryBlock bits (t.samples.data(), (size_t) t.length * sizeof (float));
    return juce::String (t.sampleRate, 3) + " " + juce::String (t.length) + " " + bits.toBase64Encoding();
}

KickTemplate read (const juce::String& line)
{
    const auto parts = juce::StringArray::fromTokens (line, " ", {});
    if (parts.size() != 3)
        return {};
    const auto rate = parts[0].getDoubleValue();
    const auto length = parts[1].getIntValue();
    if (! (rate >= lowestRate && rate <= highestRate) || length <= 0 || length > KickTemplate::capacity
        || parts[1] != juce::String (length))
        return {};

    juce::MemoryBlock bits;
    // Only the very text write gives for these bits is taken: a cut or altered one is not.
    if (! bits.fromBase64Encoding (parts[2]) || bits.getSize() != (size_t) length * sizeof (float)
        || bits.toBase64Encoding() != parts[2])
        return {};

    KickTemplate t;
    std::memcpy (t.samples.data(), bits.getData(), bits.getSize());
    auto energy = 0.0;
    for (int i = 0; i < length; ++i)
    {
        if (! std::isfinite (t.samples[(size_t) i]))
            return {};
        energy += (double) t.samples[(size_t) i] * t.samples[(size_t) i];
    }
    // A learned template has unit energy; one far from it was not written by write.
    if (! (std::abs (energy - 1.0) < 1.0e-3))
        return {};
    t.length = length;
    t.sampleRate = rate;
    return t;
}
} // namespace kicktemplatetext
