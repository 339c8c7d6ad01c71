#include "BenchAudio.h"
#include "processor/SampleReader.h"

#include <benchmark/benchmark.h>
#include <samplerate.h>
#include <soxr.h>

#include <ctime>
#include <map>
#include <vector>

// The band-limited read alone, next to two resampling libraries doing the same job: 2 s of
// stereo material transposed up by a fixed ratio (source samples per output sample), the output
// taken as 48 kHz audio. Every row reports "x_realtime", seconds of output per second of wall
// time. The libraries run first, so the rows of the read can carry the ratios against them
// measured in this same run: "vs_soxr_hq" and "vs_src_fastest" (above 1: the read is faster),
// from CPU time.
//
// The libraries stream: created once, fed the material again at every iteration, so their
// set-up and filter design are not counted. The read restarts at index 0 at every iteration.

namespace
{
const juce::AudioBuffer<float>& material()
{
    static const auto m = benchaudio::kickLayer (96000.0, 2.0, 60.0, 0.5f, 42);
    return m;
}

const std::vector<float>& interleavedMaterial()
{
    static const auto v = []
    {
        const auto& m = material();
        std::vector<float> out ((size_t) m.getNumSamples() * 2);
        for (int i = 0; i < m.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                out[(size_t) i * 2 + (size_t) c] = m.getSample (c, i);
        return out;
    }();
    return v;
}

double ratioOf (const benchmark::State& state) { return (double) state.range (0) / 10000.0; }

// Measured speeds of this run, by engine and ratio, for the ratio counters.
std::map<std::pair<std::string, juce::int64>, double>& speeds()
{
    static std::map<std::pair<std::string, juce::int64>, double> m;
    return m;
}

double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
}

// Times the benchmark loop itself; pass() returns the output frames of one pass. The speeds kept
// for the ratios are per second of this thread's CPU time, so that on a shared machine the time
// other processes take does not tilt the comparison towards whichever ran in a quiet moment.
template <typename Pass>
void measure (benchmark::State& state, const char* engine, Pass&& pass)
{
    double frames = 0;
    const auto start = threadSeconds();
    for (auto _ : state)
        frames += pass();
    const auto cpu = threadSeconds() - start;

    const auto audioSeconds = frames / benchaudio::hostRate;
    state.counters["x_realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    speeds()[{ engine, state.range (0) }] = audioSeconds / cpu;
}

void BM_Resample_SoxrHQ (benchmark::State& state)
{
    const auto ratio = ratioOf (state);
    const auto& in = interleavedMaterial();
    const auto inFrames = in.size() / 2;
    std::vector<float> out ((size_t) ((double) inFrames / ratio + 1024) * 2);

    const auto io = soxr_io_spec (SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const auto quality = soxr_quality_spec (SOXR_HQ, 0);
    const auto runtime = soxr_runtime_spec (1);
    soxr_error_t error = nullptr;
    auto* soxr = soxr_create (ratio * benchaudio::hostRate, benchaudio::hostRate, 2, &error, &io, &quality, &runtime);
    if (error != nullptr)
    {
        state.SkipWithError (error);
        return;
    }

    measure (state, "soxr", [&]
             {
                 size_t used = 0, made = 0;
                 soxr_process (soxr, in.data(), inFrames, &used, out.data(), out.size() / 2, &made);
                 benchmark::DoNotOptimize (out.data());
                 return (double) made;
             });
    soxr_delete (soxr);
}

void BM_Resample_SrcSincFastest (benchmark::State& state)
{
    const auto ratio = ratioOf (state);
    const auto& in = interleavedMaterial();
    const auto inFrames = (long) (in.size() / 2);
    std::vector<float> out ((size_t) ((double) inFrames / ratio + 1024) * 2);

    int error = 0;
    auto* src = src_new (SRC_SINC_FASTEST, 2, &error);
    if (src == nullptr)
    {
        state.SkipWithError (src_strerror (error));
        return;
    }

    measure (state, "src", [&]
             {
                 SRC_DATA data {};
                 data.data_in = in.data();
                 data.input_frames = inFrames;
                 data.data_out = out.data();
                 data.output_frames = (long) (out.size() / 2);
                 data.src_ratio = 1.0 / ratio;
                 double made = 0;
                 // libsamplerate may stop short of the whole input; feed it until it is used up.
                 while (data.input_frames > 0)
                 {
                     src_process (src, &data);
                     made += (double) data.output_frames_gen;
                     data.data_in += data.input_frames_used * 2;
                     data.input_frames -= data.input_frames_used;
                     if (data.input_frames_used == 0 && data.output_frames_gen == 0)
                         break;
                 }
                 benchmark::DoNotOptimize (out.data());
                 return made;
             });
    src_delete (src);
}

template <typename Read>
void readAll (benchmark::State& state, const char* engine, Read&& read)
{
    const auto ratio = ratioOf (state);
    const auto& in = material();
    const auto frames = (int) ((in.getNumSamples() - 1) / ratio);
    std::vector<float> out ((size_t) frames * 2);

    measure (state, engine, [&]
             {
                 for (int i = 0; i < frames; ++i)
                 {
                     const auto v = read (in, i * ratio, ratio);
                     out[(size_t) i * 2] = v.left;
                     out[(size_t) i * 2 + 1] = v.right;
                 }
                 benchmark::DoNotOptimize (out.data());
                 return (double) frames;
             });

    for (const auto& [other, name] : { std::pair { "soxr", "vs_soxr_hq" }, std::pair { "src", "vs_src_fastest" } })
    {
        const auto it = speeds().find ({ other, state.range (0) });
        if (it != speeds().end())
            state.counters[name] = speeds()[{ engine, state.range (0) }] / it->second;
    }
}

// As the renderers read: a SincReader per layer, the fastest kernel.
void BM_SincRead (benchmark::State& state)
{
    SincReader reader;
    readAll (state, "read", [&reader] (auto& s, double i, double r) { return reader.read (s, i, r); });
}

// The same on a processor without AVX2.
void BM_SincRead_SSE2 (benchmark::State& state)
{
    SincReader reader (sincread::Kernel::sse2);
    readAll (state, "read-sse2", [&reader] (auto& s, double i, double r) { return reader.read (s, i, r); });
}

// The stateless read, which serves while the speed changes at every sample (pitch drops).
void BM_SincRead_Stateless (benchmark::State& state) { readAll (state, "read-stateless", readSinc); }

void BM_SincRead_Reference (benchmark::State& state) { readAll (state, "read-reference", readSincReference); }
} // namespace

// Ratio x10000: a fifth up at equal rates (1.4983), 44.1 kHz material an octave up at 48 kHz
// (1.8375), an octave up at equal rates (2), 96 kHz material an octave up at 48 kHz (4), and the
// fastest reading a heavy pitch drop reaches (8). At whole ratios every output sample falls on
// the same fraction of a source sample, which the SincReader exploits; the other two do not.
#define SINC_RATIOS ->Arg (14983)->Arg (18375)->Arg (20000)->Arg (40000)->Arg (80000)->UseRealTime()->Unit (benchmark::kMillisecond)
BENCHMARK (BM_Resample_SoxrHQ) SINC_RATIOS;
BENCHMARK (BM_Resample_SrcSincFastest) SINC_RATIOS;
BENCHMARK (BM_SincRead) SINC_RATIOS;
BENCHMARK (BM_SincRead_SSE2) SINC_RATIOS;
BENCHMARK (BM_SincRead_Stateless) SINC_RATIOS;
BENCHMARK (BM_SincRead_Reference) SINC_RATIOS;
