/*
 * Synthesises short kick-like signals, writes buffers to real audio files and provides a temporary
 * folder to hold them. The signals are computed from fixed formulas and a fixed noise seed, so
 * each call with the same arguments gives the same samples.
 */
#include "TestAudio.h"

#include <cmath>

namespace testaudio
{
bool writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, int bitsPerSample)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());
    if (format == nullptr)
        return false;

    // An output stream opened on an existing file appends to it, so old content has to go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;
    const auto quality = file.hasFileExtension ("ogg") ? 8 : 0;
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), sampleRate,
                                                                             (unsigned int) buffer.getNumChannels(),
                                                                             bitsPerSample, {}, quality));
    // Without a writer the stream still belongs to the unique_ptr, which closes it on this return.
    // Releasing it before this check would leak it.
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

juce::AudioBuffer<float> decayingSine (int channels, int numSamples, double sampleRate, double hz, float level)
{
    juce::AudioBuffer<float> b (channels, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = i / sampleRate;
        const auto v = (float) (level * std::sin (2.0 * juce::MathConstants<double>::pi * hz * t) * std::exp (-t * 8.0));
        for (int c = 0; c < channels; ++c)
            b.setSample (c, i, v);
    }
    return b;
}

juce::AudioBuffer<float> kickBody (double hz, double seconds, float level, double dc)
{
    juce::AudioBuffer<float> b (1, (int) (seconds * 44100.0));
    // The pitch changes with each sample, so the phase is summed step by step. With `hz` at 50 the
    // sweep starts at 110 Hz and is near 72 Hz after 25 ms. The decay rate is fixed: `seconds`
    // only sets where the buffer ends.
    double phase = 0.0;
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const auto t = i / 44100.0;
        phase += 2.0 * juce::MathConstants<double>::pi * (hz + (110.0 - hz) * std::exp (-t * 40.0)) / 44100.0;
        b.setSample (0, i, (float) (level * std::sin (phase) * std::exp (-t * 6.0) + dc));
    }
    return b;
}

juce::AudioBuffer<float> clickBurst (float level)
{
    juce::AudioBuffer<float> b (1, 8820);
    b.clear();
    juce::Random noise (7);
    // 176 samples are about 4 ms; the rest of the 200 ms buffer stays at the zeros written by
    // clear(). The sine fades out linearly, while the noise keeps its level until it stops.
    for (int i = 0; i < 176; ++i)
        b.setSample (0, i, level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 4500.0 * i / 44100.0) * (1.0f - i / 176.0f)
                               + level * 0.3f * (noise.nextFloat() * 2.0f - 1.0f));
    return b;
}

// ctest runs test processes side by side: a name only checked for existence could be picked
// by two of them at once, and the first to finish would delete the other's files.
TempFolder::TempFolder()
    : dir (juce::File::getSpecialLocation (juce::File::tempDirectory)
               .getNonexistentChildFile ("orrinth-test-" + juce::Uuid().toString(), {}, false))
{
    dir.createDirectory();
}

TempFolder::~TempFolder() { dir.deleteRecursively(); }
} // namespace testaudio
