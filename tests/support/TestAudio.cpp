/*
 * Synthesises drum-like test signals in memory, encodes buffers to disk and compares them bit for
 * bit. The filtered one-shots draw their noise up front with filteredNoise, then let render call a
 * lambda once per sample to shape it with sines and exponential decays. Random seeds are fixed, so
 * a signal comes out the same on every run. Only decayingSine takes a channel count and a rate;
 * the other generators give one channel at 44.1 kHz.
 */
#include "TestAudio.h"

#include <cmath>
#include <cstring>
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

    // FileOutputStream appends to a file that already exists, so the old one has to go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;
    const auto quality = file.hasFileExtension ("ogg") ? 8 : 0;
    // A null writer means the format refused this rate, channel count or bit depth. The stream
    // still belongs to the unique_ptr then, which is why it is released only after the check.
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), sampleRate,
                                                                             (unsigned int) buffer.getNumChannels(),
                                                                             bitsPerSample, {}, quality));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    // The writer is destroyed on return, which completes and closes the file before the caller
    // reads it.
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
        // Phase is summed from the momentary frequency so the falling pitch never jumps. The part
        // above `hz` shrinks by e every 25 ms: with hz = 50 the pitch goes from 110 Hz to about 72
        // Hz in that time.
        phase += 2.0 * juce::MathConstants<double>::pi * (hz + (110.0 - hz) * std::exp (-t * 40.0)) / 44100.0;
        b.setSample (0, i, (float) (level * std::sin (phase) * std::exp (-t * 6.0) + dc));
    }
    return b;
}

juce::AudioBuffer<float> clickBurst (float level)
{
    // The buffer lasts 200 ms, but only the first 176 samples (4 ms) sound. The ramp fades the
    // sine alone; the noise keeps its level until the burst stops.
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
    // The filters run in series: a high-pass then a low-pass leaves a band, and the same filter
    // twice gives a steeper slope. Each pass takes a new filter, so no state carries over.
    for (const auto& c : { first, second })
    {
        juce::IIRFilter filter;
        filter.setCoefficients (c);
        filter.processSamples (x.data(), numSamples);
    }
    return x;
}

// `seconds` of one channel, each sample made from its time and index, at `level`.
template <typename Sample>
juce::AudioBuffer<float> render (double seconds, float level, Sample&& sample)
{
    // Callers size their noise with this same truncated product, so an index from here stays
    // inside it. Samples are visited once and in order, which the lambdas that accumulate phase
    // depend on.
    juce::AudioBuffer<float> b (1, (int) (seconds * rate));
    for (int i = 0; i < b.getNumSamples(); ++i)
        b.setSample (0, i, level * (float) sample (i / rate, (size_t) i));
    return b;
}
} // namespace

juce::AudioBuffer<float> fullKick (double hz, float level)
{
    const auto click = filteredNoise ((int) (0.45 * rate), juce::IIRCoefficients::makeHighPass (rate, 2500.0),
                                      juce::IIRCoefficients::makeLowPass (rate, 9000.0), 11);
    double phase = 0.0;
    return render (0.45, level, [&] (double t, size_t i)
    {
        phase += twoPi * (hz + (300.0 - hz) * std::exp (-t * 35.0)) / rate;
        // The click falls by e in about 1.1 ms, so it is practically gone after 5 ms while the
        // body rings on.
        return std::sin (phase) * std::exp (-t * 7.0) + 1.5 * click[i] * std::exp (-t * 900.0);
    });
}

juce::AudioBuffer<float> sub808 (double hz, float level)
{
    double phase = 0.0;
    return render (1.2, level, [&] (double t, size_t)
    {
        phase += twoPi * (hz + 15.0 * std::exp (-t * 20.0)) / rate;
        // The last factor ramps from 0 to 1 over the first 2.5 ms, giving a soft start.
        return std::sin (phase) * std::exp (-t * 2.5) * juce::jmin (1.0, t * 400.0);
    });
}

juce::AudioBuffer<float> closedHat (float level)
{
    const auto noise = filteredNoise ((int) (0.15 * rate), juce::IIRCoefficients::makeHighPass (rate, 7000.0),
                                      juce::IIRCoefficients::makeHighPass (rate, 7000.0), 23);
    return render (0.15, level, [&] (double t, size_t i) { return 2.0 * noise[i] * std::exp (-t * 40.0); });
}

juce::AudioBuffer<float> snare (float level)
{
    const auto noise = filteredNoise ((int) (0.25 * rate), juce::IIRCoefficients::makeHighPass (rate, 1500.0),
                                      juce::IIRCoefficients::makeLowPass (rate, 10000.0), 31);
    // The tone decays faster than the noise, so the end of the snare is mostly noise.
    return render (0.25, level, [&] (double t, size_t i)
    { return 0.6 * std::sin (twoPi * 190.0 * t) * std::exp (-t * 25.0) + 1.2 * noise[i] * std::exp (-t * 15.0); });
}

juce::AudioBuffer<float> clap (float level)
{
    const auto noise = filteredNoise ((int) (0.3 * rate), juce::IIRCoefficients::makeBandPass (rate, 1500.0, 1.2),
                                      juce::IIRCoefficients::makeBandPass (rate, 1500.0, 1.2), 47);
    return render (0.3, level, [&] (double t, size_t i)
    {
        // Three bursts 10 ms apart, each dying in a few milliseconds, then the room's tail.
        const auto burst = t < 0.03 ? std::exp (-std::fmod (t, 0.01) * 300.0) : 0.0;
        // The tail enters with the third burst at 20 ms, so sound carries on when the bursts end
        // at 30 ms.
        const auto tail = t >= 0.02 ? 0.5 * std::exp (-(t - 0.02) * 18.0) : 0.0;
        return 3.0 * noise[i] * (burst + tail);
    });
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
bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Shapes must match first, since memcmp reads as many samples from `b` as `a` holds.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    // Comparing bytes is stricter than comparing values: 0.0 and -0.0 count as different.
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace testaudio
