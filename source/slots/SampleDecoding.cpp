#include "slots/SampleDecoding.h"

#include "analysis/Mpg123AudioFormat.h"
#include "analysis/OnsetDetection.h"
#include "analysis/PitchDetection.h"

#include <cmath>

namespace sampledecoding
{
namespace
{
// A slot keeps at most ten seconds of a file; the rate counted for that is capped so that
// a file claiming an absurd rate cannot ask for an absurd buffer.
constexpr double longestSeconds = 10.0;
constexpr double highestCountedRate = 768000.0;

// The framework's WAV and AIFF readers copy through a 5760-byte buffer and never advance when
// one frame of the file is larger than that, so a damaged header claiming thousands of channels
// or huge sample words would hang the load. With these bounds a frame stays below 4.2 kB;
// no real sample comes near them.
constexpr unsigned int mostReaderChannels = 1024;
constexpr unsigned int mostBitsPerSample = 32;

// A float file may carry NaN or infinite values; played, they would poison the whole output
// and every filter memory after them. They become silence.
void replaceNonFinite (juce::AudioBuffer<float>& buffer) noexcept
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* x = buffer.getWritePointer (c);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (x[i]))
                x[i] = 0.0f;
    }
}
} // namespace

std::optional<juce::AudioBuffer<float>> decode (juce::AudioFormatReader& reader)
{
    const auto rate = reader.sampleRate;
    if (reader.lengthInSamples <= 0 || ! (rate > 0.0) || ! std::isfinite (rate))
        return std::nullopt;
    if (reader.numChannels < 1 || reader.numChannels > mostReaderChannels || reader.bitsPerSample > mostBitsPerSample)
        return std::nullopt;

    const auto limit = rate < 1.0 ? (juce::int64) 10 : (juce::int64) (juce::jmin (rate, highestCountedRate) * longestSeconds);
    const auto numSamples = (int) juce::jmin (reader.lengthInSamples, limit);
    const auto channels = reader.numChannels >= 2 ? 2 : 1;

    juce::AudioBuffer<float> fresh (channels, numSamples);
    if (! reader.read (&fresh, 0, numSamples, 0, true, channels > 1))
        return std::nullopt;
    replaceNonFinite (fresh);
    return fresh;
}

SlotAnalysis analyse (const juce::AudioBuffer<float>& audio, double sampleRate, bool withPitch)
{
    SlotAnalysis found;
    found.onsetSample = detectOnset (audio);
    if (withPitch)
        detectPitch (audio, sampleRate, found.onsetSample, found);
    return found;
}

void registerFormats (juce::AudioFormatManager& formats)
{
    formats.registerBasicFormats();
    // MP3 through libmpg123 for exact lengths and gapless starts (see Mpg123AudioFormat.h).
    formats.registerFormat (new Mpg123AudioFormat(), false);
}
} // namespace sampledecoding
