/*
 * Decodes the start of an audio file into a local buffer, then swaps it into a voice under the
 * spin lock, so that no decoding happens while another thread could be spinning.
 */
#include "SampleLoading.h"

#include "processor/PluginProcessor.h"

namespace cli
{
bool loadIntoSlot (OrrinthProcessor& proc, int slot, const juce::File& file)
{
    std::unique_ptr<juce::AudioFormatReader> reader (proc.formatManager.createReaderFor (file));
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->sampleRate <= 0)
        return false;

    const auto channels = (int) juce::jmin (2u, reader->numChannels);
    // At most ten seconds are kept: a 48 kHz file stops at 480000 samples.
    const auto length = (int) juce::jmin<juce::int64> (reader->lengthInSamples, (juce::int64) (reader->sampleRate * 10.0));
    juce::AudioBuffer<float> buffer (channels, length);
    if (! reader->read (&buffer, 0, length, 0, true, channels > 1))
        return false;

    {
        const juce::SpinLock::ScopedLockType lock (proc.sampleLock);
        auto& v = proc.voices[(size_t) slot];
        // The old sample ends up in the local buffer, so its memory is freed after the lock is
        // released.
        std::swap (v.sample, buffer);
        v.sampleRate = reader->sampleRate;
        v.position = -1.0;
        v.releasing = false;
    }
    proc.slotNames[(size_t) slot] = file.getFileNameWithoutExtension();
    proc.slotPaths[(size_t) slot] = file.getFullPathName();
    return true;
}
} // namespace cli
