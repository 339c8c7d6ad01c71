#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

// What putting a sample into a slot costs on the message thread: opening the file, decoding,
// peaks, onset and pitch detection, the swap and the phase check. Goals: a 1 s kick under
// 10 ms, a 10 s stereo 48 kHz file under 150 ms. The signal is a 55 Hz body decaying like a
// kick (-70 dB after a second); pitch detection, which reads at most 1.5 s of it, is by far
// the largest part of either load.
namespace
{
juce::File writeWav (const juce::String& name, int channels, double seconds, double rate, int bits)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("orrinth-bench-" + juce::String (juce::Time::currentTimeMillis()) + "-" + name);
    const auto n = (int) (seconds * rate);
    juce::AudioBuffer<float> b (channels, n);
    for (int i = 0; i < n; ++i)
    {
        const auto t = i / rate;
        const auto v = (float) (0.8 * std::sin (2.0 * juce::MathConstants<double>::pi * 55.0 * t) * std::exp (-8.0 * t));
        for (int c = 0; c < channels; ++c)
            b.setSample (c, i, v);
    }
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, (unsigned int) channels, bits, {}, 0));
    writer->writeFromAudioSampleBuffer (b, 0, n);
    return file;
}

void loadRepeatedly (benchmark::State& state, const juce::File& file)
{
    OrrinthProcessor proc;
    for (auto _ : state)
    {
        const auto ok = proc.slots().loadSample (0, file);
        benchmark::DoNotOptimize (ok);
        if (! ok)
            state.SkipWithError ("load failed");
    }
    state.SetLabel (juce::String (proc.slots().audio (0).sample.getNumSamples()).toStdString() + " samples");
}
} // namespace

static void BM_LoadKick1sStereo44k1Wav (benchmark::State& state)
{
    const auto file = writeWav ("kick.wav", 2, 1.0, 44100.0, 24);
    loadRepeatedly (state, file);
    file.deleteFile();
}
BENCHMARK (BM_LoadKick1sStereo44k1Wav)->Unit (benchmark::kMillisecond);

static void BM_Load10sStereo48kWav (benchmark::State& state)
{
    const auto file = writeWav ("long.wav", 2, 10.0, 48000.0, 24);
    loadRepeatedly (state, file);
    file.deleteFile();
}
BENCHMARK (BM_Load10sStereo48kWav)->Unit (benchmark::kMillisecond);

// The committed 0.5 s stereo MP3 fixture, for the cost of the MP3 decoder and its frame scan.
static void BM_LoadKickHalfSecondStereoMp3 (benchmark::State& state)
{
    loadRepeatedly (state, juce::File (ORRINTH_FIXTURES_DIR).getChildFile ("kick55-48k-stereo-vbr.mp3"));
}
BENCHMARK (BM_LoadKickHalfSecondStereoMp3)->Unit (benchmark::kMillisecond);
