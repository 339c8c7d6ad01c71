#include "persistence/FlacCodec.h"

namespace persistence
{
juce::MemoryBlock encodeFlac24 (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    juce::MemoryBlock block;
    if (audio.getNumSamples() < 1 || audio.getNumChannels() < 1)
        return block;

    auto stream = std::make_unique<juce::MemoryOutputStream> (block, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::FlacAudioFormat().createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
        return {};
    stream.release(); // the writer owns it now

    const auto written = writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    // Releasing the writer finishes the stream: the encoder goes back and fills in the header.
    writer.reset();
    return written ? block : juce::MemoryBlock();
}

std::unique_ptr<juce::AudioFormatReader> openFlac (const juce::MemoryBlock& bytes)
{
    return std::unique_ptr<juce::AudioFormatReader> (
        juce::FlacAudioFormat().createReaderFor (new juce::MemoryInputStream (bytes, true), true));
}
} // namespace persistence
