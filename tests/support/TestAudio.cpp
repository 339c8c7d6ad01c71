#include "TestAudio.h"

#include <cmath>
#include <vector>

namespace testaudio
{
bool writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, int bitsPerSample)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());
    if (format == nullptr)
        return false;

    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;
    const auto quality = file.hasFileExtension ("ogg") ? 8 : 0;
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), sampleRate,
                                                                             (unsigned int) buffer.getNumChannels(),
                                                                             bitsPerSample, {}, quality));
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
    for (int i = 0; i < 176; ++i)
        b.setSample (0, i, level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 4500.0 * i / 44100.0) * (1.0f - i / 176.0f)
                               + level * 0.3f * (noise.nextFloat() * 2.0f - 1.0f));
    return b;
}

namespace
{
constexpr double rate = 44100.0;
constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;

// White noise through a filter, so each kind gets the band that makes it.
std::vector<float> filteredNoise (int numSamples, juce::IIRCoefficients first, juce::IIRCoefficients second, int seed)
{
    juce::Random random (seed);
    std::vector<float> x ((size_t) numSamples);
    for (auto& v : x)
        v = random.nextFloat() * 2.0f - 1.0f;
    for (const auto& c : { first, second })
    {
        juce::IIRFilter filter;
        filter.setCoefficients (c);
        filter.processSamples (x.data(), numSamples);
    }
    return x;
}
} // namespace

juce::AudioBuffer<float> fullKick (double hz, float level)
{
    juce::AudioBuffer<float> b (1, (int) (0.45 * rate));
    const auto click = filteredNoise (b.getNumSamples(), juce::IIRCoefficients::makeHighPass (rate, 2500.0),
                                      juce::IIRCoefficients::makeLowPass (rate, 9000.0), 11);
    double phase = 0.0;
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const auto t = i / rate;
        phase += twoPi * (hz + (300.0 - hz) * std::exp (-t * 35.0)) / rate;
        const auto body = std::sin (phase) * std::exp (-t * 7.0);
        b.setSample (0, i, level * (float) (body + 1.5 * click[(size_t) i] * std::exp (-t * 900.0)));
    }
    return b;
}

juce::AudioBuffer<float> sub808 (double hz, float level)
{
    juce::AudioBuffer<float> b (1, (int) (1.2 * rate));
    double phase = 0.0;
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const auto t = i / rate;
        phase += twoPi * (hz + 15.0 * std::exp (-t * 20.0)) / rate;
        b.setSample (0, i, level * (float) (std::sin (phase) * std::exp (-t * 2.5) * juce::jmin (1.0, t * 400.0)));
    }
    return b;
}

juce::AudioBuffer<float> closedHat (float level)
{
    juce::AudioBuffer<float> b (1, (int) (0.15 * rate));
    const auto noise = filteredNoise (b.getNumSamples(), juce::IIRCoefficients::makeHighPass (rate, 7000.0),
                                      juce::IIRCoefficients::makeHighPass (rate, 7000.0), 23);
    for (int i = 0; i < b.getNumSamples(); ++i)
        b.setSample (0, i, level * 2.0f * noise[(size_t) i] * (float) std::exp (-i / rate * 40.0));
    return b;
}

juce::AudioBuffer<float> snare (float level)
{
    juce::AudioBuffer<float> b (1, (int) (0.25 * rate));
    const auto noise = filteredNoise (b.getNumSamples(), juce::IIRCoefficients::makeHighPass (rate, 1500.0),
                                      juce::IIRCoefficients::makeLowPass (rate, 10000.0), 31);
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const auto t = i / rate;
        b.setSample (0, i, level * (float) (0.6 * std::sin (twoPi * 190.0 * t) * std::exp (-t * 25.0)
                                            + 1.2 * noise[(size_t) i] * std::exp (-t * 15.0)));
    }
    return b;
}

juce::AudioBuffer<float> clap (float level)
{
    juce::AudioBuffer<float> b (1, (int) (0.3 * rate));
    const auto noise = filteredNoise (b.getNumSamples(), juce::IIRCoefficients::makeBandPass (rate, 1500.0, 1.2),
                                      juce::IIRCoefficients::makeBandPass (rate, 1500.0, 1.2), 47);
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const auto t = i / rate;
        // Three bursts 10 ms apart, each dying in a few milliseconds, then the room's tail.
        const auto burst = std::exp (-std::fmod (juce::jmin (t, 0.03), 0.01) * 300.0) * (t < 0.03 ? 1.0 : 0.0);
        const auto tail = t >= 0.02 ? 0.5 * std::exp (-(t - 0.02) * 18.0) : 0.0;
        b.setSample (0, i, level * 3.0f * noise[(size_t) i] * (float) (burst + tail));
    }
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
