#include "BenchAudio.h"
#include "engine/CleanReader.h"
#include "engine/SampleReader.h"

#include <benchmark/benchmark.h>
#include <samplerate.h>
#include <soxr.h>

#include <ctime>
#include <functional>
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

// One pass of an engine over the whole material at a ratio; run() returns the frames it made.
// The libraries stream: created once and fed the material again at every pass, so their set-up
// and filter design are not counted. The read restarts at index 0 at every pass.
class SoxrPass
{
public:
    explicit SoxrPass (double ratio, unsigned long recipe = SOXR_HQ)
        : in (interleavedMaterial()), out ((size_t) ((double) in.size() / 2 / ratio + 1024) * 2)
    {
        const auto io = soxr_io_spec (SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const auto quality = soxr_quality_spec (recipe, 0);
        const auto runtime = soxr_runtime_spec (1);
        soxr = soxr_create (ratio * benchaudio::hostRate, benchaudio::hostRate, 2, &error, &io, &quality, &runtime);
    }
    ~SoxrPass() { soxr_delete (soxr); }

    soxr_error_t error = nullptr;

    double run()
    {
        size_t used = 0, made = 0;
        soxr_process (soxr, in.data(), in.size() / 2, &used, out.data(), out.size() / 2, &made);
        benchmark::DoNotOptimize (out.data());
        return (double) made;
    }

private:
    const std::vector<float>& in;
    std::vector<float> out;
    soxr_t soxr = nullptr;
};

class SrcPass
{
public:
    explicit SrcPass (double r)
        : ratio (r), in (interleavedMaterial()), out ((size_t) ((double) in.size() / 2 / ratio + 1024) * 2)
    {
        src = src_new (SRC_SINC_FASTEST, 2, &error);
    }
    ~SrcPass() { src_delete (src); }

    int error = 0;

    double run()
    {
        SRC_DATA data {};
        data.data_in = in.data();
        data.input_frames = (long) (in.size() / 2);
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
    }

private:
    double ratio;
    const std::vector<float>& in;
    std::vector<float> out;
    SRC_STATE* src = nullptr;
};

template <typename Read>
class ReadPass
{
public:
    ReadPass (double r, Read readFn)
        : ratio (r), read (std::move (readFn)), frames ((int) ((material().getNumSamples() - 1) / r)), out ((size_t) frames * 2)
    {
    }

    double run()
    {
        const auto& in = material();
        for (int i = 0; i < frames; ++i)
        {
            const auto v = read (in, i * ratio, ratio);
            out[(size_t) i * 2] = v.left;
            out[(size_t) i * 2 + 1] = v.right;
        }
        benchmark::DoNotOptimize (out.data());
        return (double) frames;
    }

private:
    double ratio;
    Read read;
    int frames;
    std::vector<float> out;
};

// The clean read as a layer's playback calls it: a block of 512 output samples at a time at the
// held ratio, into the two channels.
class CleanBlockPass
{
public:
    explicit CleanBlockPass (double r)
        : ratio (r), frames ((int) ((material().getNumSamples() - 1) / r)), left ((size_t) frames), right ((size_t) frames)
    {
    }

    double run()
    {
        double position = 0.0;
        for (int start = 0; start < frames; start += 512)
            reader.read (material(), position, ratio, left.data() + start, right.data() + start, std::min (512, frames - start));
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        return (double) frames;
    }

private:
    double ratio;
    int frames;
    CleanReader reader;
    std::vector<float> left, right;
};

auto layerReader (sincread::Kernel kernel)
{
    return [reader = SincReader (kernel)] (const juce::AudioBuffer<float>& s, double i, double r) mutable { return reader.read (s, i, r); };
}

void BM_Resample_SoxrHQ (benchmark::State& state)
{
    SoxrPass pass (ratioOf (state));
    if (pass.error != nullptr)
        return state.SkipWithError (pass.error);
    measure (state, "soxr", [&] { return pass.run(); });
}

void BM_Resample_SrcSincFastest (benchmark::State& state)
{
    SrcPass pass (ratioOf (state));
    if (pass.error != 0)
        return state.SkipWithError (src_strerror (pass.error));
    measure (state, "src", [&] { return pass.run(); });
}

template <typename Read>
void readAll (benchmark::State& state, const char* engine, Read&& read)
{
    ReadPass pass (ratioOf (state), std::forward<Read> (read));
    measure (state, engine, [&] { return pass.run(); });

    for (const auto& [other, name] : { std::pair { "soxr", "vs_soxr_hq" }, std::pair { "src", "vs_src_fastest" } })
    {
        const auto it = speeds().find ({ other, state.range (0) });
        if (it != speeds().end())
            state.counters[name] = speeds()[{ engine, state.range (0) }] / it->second;
    }
}

auto cleanReader()
{
    return [reader = CleanReader()] (const juce::AudioBuffer<float>& s, double i, double r) mutable { return reader.read (s, i, r); };
}

// As the renderers read: a SincReader per layer, the fastest kernel.
void BM_SincRead (benchmark::State& state) { readAll (state, "read", layerReader (sincread::fastest())); }

// The same on a processor without AVX2.
void BM_SincRead_SSE2 (benchmark::State& state) { readAll (state, "read-sse2", layerReader (sincread::Kernel::sse2)); }

// The stateless read, which serves while the speed changes at every sample (pitch drops).
void BM_SincRead_Stateless (benchmark::State& state) { readAll (state, "read-stateless", readSinc); }

void BM_SincRead_Reference (benchmark::State& state) { readAll (state, "read-reference", readSincReference); }

// The clean read (images 100 dB down at every speed), one reader per layer.
void BM_CleanRead (benchmark::State& state) { readAll (state, "clean", cleanReader()); }

// The engines side by side: passes of soxr (HQ and LQ), libsamplerate, the designed read (as the
// renderers do it) and the clean read, one read at a time and a block at a time, taken in turn, ten rounds, and the fastest pass of each
// compared. Passes a few milliseconds apart see the same machine, so this ratio holds on a busy
// one where rows measured seconds apart do not. Counters: each engine's best x_realtime (CPU
// time) and the reads' speeds over the others.
void BM_SincReadSideBySide (benchmark::State& state)
{
    const auto ratio = ratioOf (state);
    SoxrPass soxr (ratio);
    SoxrPass soxrLow (ratio, SOXR_LQ);
    SrcPass src (ratio);
    ReadPass read (ratio, layerReader (sincread::fastest()));
    ReadPass clean (ratio, cleanReader());
    CleanBlockPass cleanBlocks (ratio);
    if (soxr.error != nullptr || soxrLow.error != nullptr || src.error != 0)
        return state.SkipWithError ("resampler set-up failed");

    constexpr int engines = 6;
    const std::function<double()> passes[engines] { [&] { return soxr.run(); }, [&] { return soxrLow.run(); },
                                                     [&] { return src.run(); }, [&] { return read.run(); },
                                                     [&] { return clean.run(); }, [&] { return cleanBlocks.run(); } };
    double best[engines] { 1e30, 1e30, 1e30, 1e30, 1e30, 1e30 }; // CPU seconds per output frame
    for (auto _ : state)
    {
        for (int round = 0; round < 10; ++round)
        {
            for (int e = 0; e < engines; ++e)
            {
                const auto t = threadSeconds();
                const auto frames = passes[e]();
                best[e] = std::min (best[e], (threadSeconds() - t) / frames);
            }
        }
    }
    const auto xRealtime = [] (double secondsPerFrame) { return 1.0 / (secondsPerFrame * benchaudio::hostRate); };
    state.counters["soxr_hq_x_rt"] = xRealtime (best[0]);
    state.counters["soxr_lq_x_rt"] = xRealtime (best[1]);
    state.counters["src_fastest_x_rt"] = xRealtime (best[2]);
    state.counters["read_x_rt"] = xRealtime (best[3]);
    state.counters["clean_x_rt"] = xRealtime (best[4]);
    state.counters["read_vs_soxr_hq"] = best[0] / best[3];
    state.counters["read_vs_src_fastest"] = best[2] / best[3];
    state.counters["clean_vs_soxr_hq"] = best[0] / best[4];
    state.counters["clean_vs_soxr_lq"] = best[1] / best[4];
    state.counters["clean_block_x_rt"] = xRealtime (best[5]);
    state.counters["clean_block_vs_soxr_hq"] = best[0] / best[5];
}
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
BENCHMARK (BM_CleanRead) SINC_RATIOS;
BENCHMARK (BM_SincReadSideBySide)->Arg (14983)->Arg (18375)->Arg (20000)->Arg (40000)->Arg (80000)->Iterations (1)->Unit (benchmark::kMillisecond);

// The clean read as the typical stack's playback calls it: a 1 s layer of 44.1 kHz stereo read at
// 48 kHz (147 source samples per 160 outputs, read from the grid) in runs of 32 outputs,
// state.range(0) layers one after the other, each with its reader, as the voices read them.
static void BM_CleanReadHeldRatio (benchmark::State& state)
{
    const auto layers = (int) state.range (0);
    std::vector<juce::AudioBuffer<float>> samples;
    std::vector<CleanReader> readers ((size_t) layers);
    for (int k = 0; k < layers; ++k)
        samples.push_back (benchaudio::kickLayer (44100.0, 1.0, 50.0 + 100.0 * k, 0.3f, 1u + (unsigned) k));
    constexpr double speed = 44100.0 / 48000.0;
    const auto frames = (int) (44000 / speed);
    std::vector<double> positions ((size_t) layers, 0.0);
    float left[32], right[32];
    juce::int64 reads = 0;
    int at = 0;
    for (auto _ : state)
    {
        for (int k = 0; k < layers; ++k)
        {
            readers[(size_t) k].read (samples[(size_t) k], positions[(size_t) k], speed, left, right, 32);
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
        }
        reads += 32 * layers;
        if ((at += 32) >= frames)
        {
            at = 0;
            std::fill (positions.begin(), positions.end(), 0.0);
        }
    }
    state.counters["ns_per_read"] = benchmark::Counter ((double) reads * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_CleanReadHeldRatio)->Arg (1)->Arg (3)->UseRealTime();
