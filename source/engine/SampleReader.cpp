#include "engine/SampleReader.h"

#include "engine/SincTable.h"
#include "engine/WeightedSumsAvx2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <immintrin.h>

// The band-limited read sums up to 97 taps per output sample, which makes it the costliest
// step of a transposed layer. The kernels below compute exactly the same tap positions as the
// scalar reference: the distance of tap k is |readIndex - k| * scale in double, rebuilt here as
// (first - readIndex) + t, which is exact because both terms are whole multiples of readIndex's
// own precision. Table index and fraction therefore match bit for bit; only the order of the
// float additions differs. On full-scale noise that keeps them within a few 1e-7 of the reference,
// whose own one-by-one float sum strays about as far from the exact sum.
//
// Per-tap branches are gone: taps beyond the table's end and the lanes past the last tap get a
// zero weight through a mask, and taps outside the sample are handled once per read by copying
// the few samples that exist into a zero-padded window, so they add their weight to the sum but
// nothing to the accumulators.

namespace
{
// Tap range of one read, computed with the same expressions as the reference so that the first
// and last taps agree exactly.
struct TapRange
{
    int first = 0;
    int count = 0;
    double offset = 0; // first - readIndex, the signed distance of the first tap
    double scale = 0;  // table entries per source sample
};

inline TapRange tapRange (double readIndex, double step) noexcept
{
    const auto fc = 0.92 / step;
    const auto half = std::min ((double) sinc::maxHalfWidth, 8.0 / fc);
    const auto first = (int) std::ceil (readIndex - half);
    const auto last = (int) std::floor (readIndex + half);
    return { first, std::clamp (last - first + 1, 0, sinc::maxTaps), first - readIndex,
             fc * sinc::entriesPerZeroCrossing };
}

constexpr int maxPadded = (sinc::maxTaps + 7) / 8 * 8; // also SincReader::maxWidth
constexpr int lastEntry = 2047; // the reference skips taps whose table index passes this

// The samples under the taps, either straight from the buffer or, near its edges, from a
// zero-padded copy.
struct TapWindow
{
    alignas (32) float padL[maxPadded];
    alignas (32) float padR[maxPadded];
    const float* left;
    const float* right;

    TapWindow (const float* l, const float* r, int n, int first, int width, bool stereo) noexcept
    {
        if (first >= 0 && first <= n - width)
        {
            left = l + first;
            right = r + first;
            return;
        }
        for (int t = 0; t < width; ++t)
        {
            const auto k = first + t;
            const bool inside = k >= 0 && k < n;
            padL[t] = inside ? l[k] : 0.0f;
            if (stereo)
                padR[t] = inside ? r[k] : 0.0f;
        }
        left = padL;
        right = stereo ? padR : padL;
    }
};

inline StereoValue normalised (float sum, float accL, float accR) noexcept
{
    const auto norm = sum > 1e-6f ? 1.0f / sum : 0.0f;
    return { accL * norm, accR * norm };
}

//==============================================================================
// SSE2, four taps at a time. There is no gather, so the table entries are fetched one by one,
// but distances, masks and accumulations stay vectorised.
template <bool stereo>
StereoValue readSse2 (const float* l, const float* r, int n, double readIndex, double step) noexcept
{
    const auto taps = tapRange (readIndex, step);
    const auto width = (taps.count + 3) & ~3;
    const TapWindow x (l, r, n, taps.first, width, stereo);

    const auto absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
    const auto scale = _mm_set1_pd (taps.scale);
    const auto four = _mm_set1_pd (4.0);
    const auto count = _mm_set1_epi32 (taps.count);
    const auto tableEnd = _mm_set1_epi32 (lastEntry + 1);
    const auto fourInts = _mm_set1_epi32 (4);
    auto pos0 = _mm_add_pd (_mm_set1_pd (taps.offset), _mm_setr_pd (0.0, 1.0));
    auto pos1 = _mm_add_pd (_mm_set1_pd (taps.offset), _mm_setr_pd (2.0, 3.0));
    auto tapIndex = _mm_setr_epi32 (0, 1, 2, 3);
    auto sum = _mm_setzero_ps(), accL = _mm_setzero_ps(), accR = _mm_setzero_ps();
    const auto* T = sinc::table.data();
    const auto* S = sinc::slope.data();

    for (int t = 0; t < width; t += 4)
    {
        const auto d0 = _mm_mul_pd (_mm_and_pd (pos0, absMask), scale);
        const auto d1 = _mm_mul_pd (_mm_and_pd (pos1, absMask), scale);
        const auto j0 = _mm_cvttpd_epi32 (d0);
        const auto j1 = _mm_cvttpd_epi32 (d1);
        const auto f0 = _mm_cvtpd_ps (_mm_sub_pd (d0, _mm_cvtepi32_pd (j0)));
        const auto f1 = _mm_cvtpd_ps (_mm_sub_pd (d1, _mm_cvtepi32_pd (j1)));
        const auto j = _mm_unpacklo_epi64 (j0, j1);
        const auto frac = _mm_movelh_ps (f0, f1);
        const auto keep = _mm_and_si128 (_mm_cmpgt_epi32 (tableEnd, j), _mm_cmpgt_epi32 (count, tapIndex));

        alignas (16) int idx[4];
        _mm_store_si128 ((__m128i*) idx, j);
        for (auto& i : idx)
            i = std::clamp (i, 0, lastEntry); // in range even for a nonsensical step
        const auto base = _mm_setr_ps (T[idx[0]], T[idx[1]], T[idx[2]], T[idx[3]]);
        const auto rise = _mm_setr_ps (S[idx[0]], S[idx[1]], S[idx[2]], S[idx[3]]);
        const auto w = _mm_and_ps (_mm_add_ps (base, _mm_mul_ps (rise, frac)), _mm_castsi128_ps (keep));

        sum = _mm_add_ps (sum, w);
        accL = _mm_add_ps (accL, _mm_mul_ps (_mm_loadu_ps (x.left + t), w));
        if (stereo)
            accR = _mm_add_ps (accR, _mm_mul_ps (_mm_loadu_ps (x.right + t), w));

        pos0 = _mm_add_pd (pos0, four);
        pos1 = _mm_add_pd (pos1, four);
        tapIndex = _mm_add_epi32 (tapIndex, fourInts);
    }

    alignas (16) float s[4], a[4], b[4];
    _mm_store_ps (s, sum);
    _mm_store_ps (a, accL);
    _mm_store_ps (b, accR);
    const auto left = (a[0] + a[1]) + (a[2] + a[3]);
    return normalised ((s[0] + s[1]) + (s[2] + s[3]), left, stereo ? (b[0] + b[1]) + (b[2] + b[3]) : left);
}

//==============================================================================
// AVX2 with FMA, eight taps at a time, table entries fetched with gathers. Compiled for those
// instructions only in this function; it runs only where the processor reports them.
__attribute__ ((target ("avx2,fma"))) inline float horizontalSum (__m256 v) noexcept
{
    auto s = _mm_add_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1));
    s = _mm_add_ps (s, _mm_movehl_ps (s, s));
    s = _mm_add_ss (s, _mm_shuffle_ps (s, s, 1));
    return _mm_cvtss_f32 (s);
}

template <bool stereo>
__attribute__ ((target ("avx2,fma")))
StereoValue readAvx2 (const float* l, const float* r, int n, double readIndex, double step) noexcept
{
    const auto taps = tapRange (readIndex, step);
    const auto width = (taps.count + 7) & ~7;
    const TapWindow x (l, r, n, taps.first, width, stereo);

    const auto absMask = _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffffLL));
    const auto scale = _mm256_set1_pd (taps.scale);
    const auto eight = _mm256_set1_pd (8.0);
    const auto count = _mm256_set1_epi32 (taps.count);
    const auto tableEnd = _mm256_set1_epi32 (lastEntry + 1);
    const auto last = _mm_set1_epi32 (lastEntry);
    const auto zero = _mm_setzero_si128();
    const auto eightInts = _mm256_set1_epi32 (8);
    const auto* pairs = reinterpret_cast<const double*> (sinc::pairs.data());
    auto pos0 = _mm256_add_pd (_mm256_set1_pd (taps.offset), _mm256_setr_pd (0.0, 1.0, 2.0, 3.0));
    auto pos1 = _mm256_add_pd (_mm256_set1_pd (taps.offset), _mm256_setr_pd (4.0, 5.0, 6.0, 7.0));
    auto tapIndex = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
    auto sum = _mm256_setzero_ps(), accL = _mm256_setzero_ps(), accR = _mm256_setzero_ps();

    for (int t = 0; t < width; t += 8)
    {
        const auto d0 = _mm256_mul_pd (_mm256_and_pd (pos0, absMask), scale);
        const auto d1 = _mm256_mul_pd (_mm256_and_pd (pos1, absMask), scale);
        const auto j0 = _mm256_cvttpd_epi32 (d0);
        const auto j1 = _mm256_cvttpd_epi32 (d1);
        const auto f0 = _mm256_cvtpd_ps (_mm256_sub_pd (d0, _mm256_cvtepi32_pd (j0)));
        const auto f1 = _mm256_cvtpd_ps (_mm256_sub_pd (d1, _mm256_cvtepi32_pd (j1)));
        const auto j = _mm256_set_m128i (j1, j0);
        const auto frac = _mm256_set_m128 (f1, f0);
        const auto keep = _mm256_and_si256 (_mm256_cmpgt_epi32 (tableEnd, j), _mm256_cmpgt_epi32 (count, tapIndex));

        // Table value and slope of four taps per gather: T0 S0 T1 S1 | T2 S2 T3 S3 and T4 S4 ... T7 S7.
        // (Indices clamped into the table even for a nonsensical step.)
        const auto g0 = _mm256_castpd_ps (_mm256_i32gather_pd (pairs, _mm_max_epi32 (_mm_min_epi32 (j0, last), zero), 8));
        const auto g1 = _mm256_castpd_ps (_mm256_i32gather_pd (pairs, _mm_max_epi32 (_mm_min_epi32 (j1, last), zero), 8));
        // T0 T1 T4 T5 | T2 T3 T6 T7, then in order.
        const auto base = _mm256_castpd_ps (_mm256_permute4x64_pd (
            _mm256_castps_pd (_mm256_shuffle_ps (g0, g1, _MM_SHUFFLE (2, 0, 2, 0))), _MM_SHUFFLE (3, 1, 2, 0)));
        const auto rise = _mm256_castpd_ps (_mm256_permute4x64_pd (
            _mm256_castps_pd (_mm256_shuffle_ps (g0, g1, _MM_SHUFFLE (3, 1, 3, 1))), _MM_SHUFFLE (3, 1, 2, 0)));
        const auto w = _mm256_and_ps (_mm256_fmadd_ps (rise, frac, base), _mm256_castsi256_ps (keep));

        sum = _mm256_add_ps (sum, w);
        accL = _mm256_fmadd_ps (_mm256_loadu_ps (x.left + t), w, accL);
        if (stereo)
            accR = _mm256_fmadd_ps (_mm256_loadu_ps (x.right + t), w, accR);

        pos0 = _mm256_add_pd (pos0, eight);
        pos1 = _mm256_add_pd (pos1, eight);
        tapIndex = _mm256_add_epi32 (tapIndex, eightInts);
    }

    const auto left = horizontalSum (accL);
    return normalised (horizontalSum (sum), left, stereo ? horizontalSum (accR) : left);
}

//==============================================================================
bool detectAvx2() noexcept
{
    // Runs during static initialisation, possibly before the compiler's own CPU probe.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
}

// Zero-initialised before dynamic initialisation, so a read that somehow came first would only
// take the portable kernel.
const bool avx2Present = detectAvx2();

using KernelFn = StereoValue (*) (const float*, const float*, int, double, double) noexcept;

// Positions a layer can never reach (not finite, or past what an int indexes) read as silence
// rather than outside the table or the sample.
inline bool readable (double readIndex) noexcept { return readIndex > -1.0e9 && readIndex < 1.0e9; }

inline StereoValue run (KernelFn mono, KernelFn stereo, const juce::AudioBuffer<float>& sample, double readIndex,
                        double step) noexcept
{
    if (! readable (readIndex))
        return { 0.0f, 0.0f };
    const auto* l = sample.getReadPointer (0);
    if (sample.getNumChannels() > 1)
        return stereo (l, sample.getReadPointer (1), sample.getNumSamples(), readIndex, step);
    return mono (l, l, sample.getNumSamples(), readIndex, step);
}
} // namespace

namespace sincread
{
bool isAvailable (Kernel k) noexcept { return k == Kernel::sse2 || avx2Present; }

Kernel fastest() noexcept { return avx2Present ? Kernel::avx2 : Kernel::sse2; }

StereoValue read (Kernel k, const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept
{
    if (k == Kernel::avx2 && avx2Present)
        return run (readAvx2<false>, readAvx2<true>, sample, readIndex, step);
    return run (readSse2<false>, readSse2<true>, sample, readIndex, step);
}
} // namespace sincread

StereoValue readSinc (const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept
{
    if (avx2Present)
        return run (readAvx2<false>, readAvx2<true>, sample, readIndex, step);
    return run (readSse2<false>, readSse2<true>, sample, readIndex, step);
}

StereoValue readSincReference (const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept
{
    const auto* l = sample.getReadPointer (0);
    const auto* r = sample.getReadPointer (sample.getNumChannels() > 1 ? 1 : 0);
    const auto n = sample.getNumSamples();
    const auto& T = sinc::table;

    const auto fc = 0.92 / step;
    const auto half = std::min (48.0, 8.0 / fc);
    const auto scale = fc * sinc::entriesPerZeroCrossing;
    const auto first = (int) std::ceil (readIndex - half);
    const auto last = (int) std::floor (readIndex + half);

    float sum = 0.0f, accL = 0.0f, accR = 0.0f;
    for (int k = first; k <= last; ++k)
    {
        const auto d = std::abs (readIndex - k) * scale;
        const auto j = (int) d;
        if (j > 2047)
            continue;
        const auto w = T[(size_t) j] + (T[(size_t) j + 1] - T[(size_t) j]) * (float) (d - j);
        sum += w;
        if (k >= 0 && k < n)
        {
            accL += l[k] * w;
            accR += r[k] * w;
        }
    }
    const auto norm = sum > 1e-6f ? 1.0f / sum : 0.0f;
    return { accL * norm, accR * norm };
}

namespace
{
template <typename BandLimited>
StereoValue readBlended (const juce::AudioBuffer<float>& sample, double readIndex, double step, BandLimited&& bandLimited) noexcept
{
    const auto* l = sample.getReadPointer (0);
    const auto* r = sample.getReadPointer (sample.getNumChannels() > 1 ? 1 : 0);
    const auto i0 = (int) readIndex;
    const auto frac = (float) (readIndex - i0);
    const StereoValue linear { l[i0] + frac * (l[i0 + 1] - l[i0]), r[i0] + frac * (r[i0 + 1] - r[i0]) };

    if (step <= 1.25)
        return linear;

    const auto s = bandLimited();
    if (step >= 1.5)
        return s;

    const auto mixAmount = (float) ((step - 1.25) * 4);
    return { linear.left + (s.left - linear.left) * mixAmount, linear.right + (s.right - linear.right) * mixAmount };
}
} // namespace

StereoValue readSample (const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept
{
    return readBlended (sample, readIndex, step, [&] { return readSinc (sample, readIndex, step); });
}

StereoValue readSampleBandLimited (const juce::AudioBuffer<float>& sample, double readIndex, double step, SincReader& reader) noexcept
{
    return readBlended (sample, readIndex, step, [&] { return reader.read (sample, readIndex, step); });
}

//==============================================================================
namespace
{
constexpr int tableEntries = sinc::tableSize - 1; // entries 0..2048

// Table value and slope, zero from entry 2048 on: there the reference drops the tap.
inline double tableAt (int j) noexcept { return j < tableEntries - 1 ? (double) sinc::table[(size_t) j] : 0.0; }
inline double slopeAt (int j) noexcept { return j < tableEntries - 1 ? (double) sinc::slope[(size_t) j] : 0.0; }

// Tap 48 on the left, which counts only when the read falls on a whole sample at a capped
// half-width; computed as the reference does.
inline float capTapWeight (double scale) noexcept
{
    const auto d = sinc::maxHalfWidth * scale;
    const auto j = (int) d;
    const auto& T = sinc::table;
    return T[(size_t) j] + (T[(size_t) j + 1] - T[(size_t) j]) * (float) (d - j);
}

// Every tap's weight is a straight line in the rest of f * scale, bent at the knee where the tap
// moves on to the next table entry (the interpolated table is continuous there):
//     w = base + slope * rest + bend * max (rest - knee, 0)
// The weights are kept for the next read and summed into the output as they come.

template <bool stereo>
StereoValue laidOutSse2 (SincReader::Layout& L, const float* xl, const float* xr, double frac) noexcept
{
    auto accL = _mm_setzero_ps(), accR = _mm_setzero_ps();
    float extraL = 0.0f, extraR = 0.0f;
    if (frac == L.weightsFrac)
    {
        for (int p = 0; p < L.width; p += 4)
        {
            const auto w = _mm_load_ps (L.weights + p);
            accL = _mm_add_ps (accL, _mm_mul_ps (_mm_loadu_ps (xl + p), w));
            if (stereo)
                accR = _mm_add_ps (accR, _mm_mul_ps (_mm_loadu_ps (xr + p), w));
        }
    }
    else
    {
        const auto position = frac * L.scale;
        const auto row = (int) position * L.width;
        const auto rest = _mm_set1_ps ((float) (position - (int) position));
        const auto zero = _mm_setzero_ps();
        auto sum = zero;
        for (int p = 0; p < L.width; p += 4)
        {
            const auto h = _mm_max_ps (_mm_sub_ps (rest, _mm_load_ps (L.knee + p)), zero);
            auto w = _mm_add_ps (_mm_load_ps (L.base + row + p), _mm_mul_ps (_mm_load_ps (L.slope + row + p), rest));
            w = _mm_add_ps (w, _mm_mul_ps (_mm_load_ps (L.bend + row + p), h));
            _mm_store_ps (L.weights + p, w);
            sum = _mm_add_ps (sum, w);
            accL = _mm_add_ps (accL, _mm_mul_ps (_mm_loadu_ps (xl + p), w));
            if (stereo)
                accR = _mm_add_ps (accR, _mm_mul_ps (_mm_loadu_ps (xr + p), w));
        }
        alignas (16) float s[4];
        _mm_store_ps (s, sum);
        auto total = (s[0] + s[1]) + (s[2] + s[3]);
        if (L.capped && frac == 0.0)
        {
            const auto w = capTapWeight (L.scale);
            L.weights[0] = w;
            total += w;
            extraL = xl[0] * w;
            extraR = xr[0] * w;
        }
        L.norm = total > 1e-6f ? 1.0f / total : 0.0f;
        L.weightsFrac = frac;
    }

    alignas (16) float a[4], b[4];
    _mm_store_ps (a, accL);
    _mm_store_ps (b, accR);
    const auto left = ((a[0] + a[1]) + (a[2] + a[3]) + extraL) * L.norm;
    return { left, stereo ? ((b[0] + b[1]) + (b[2] + b[3]) + extraR) * L.norm : left };
}

template <bool stereo>
__attribute__ ((target ("avx2,fma")))
StereoValue laidOutAvx2 (SincReader::Layout& L, const float* xl, const float* xr, double frac) noexcept
{
    auto accL = _mm256_setzero_ps(), accR = _mm256_setzero_ps();
    auto accL2 = _mm256_setzero_ps(), accR2 = _mm256_setzero_ps();
    const auto width = L.width;
    float extraL = 0.0f, extraR = 0.0f;

    if (frac == L.weightsFrac)
    {
        // The same fraction as last time: the weights stand, only the samples under them moved.
        const auto* weights = L.weights;
        addWeightedSumsAvx2<stereo> ([weights] (int p) __attribute__ ((target ("avx2,fma"))) { return _mm256_load_ps (weights + p); },
                                     xl, xr, width, accL, accL2, accR, accR2);
    }
    else
    {
        const auto position = frac * L.scale;
        const auto* base = L.base + (int) position * width;
        const auto* slope = L.slope + (int) position * width;
        const auto* bend = L.bend + (int) position * width;
        const auto rest = _mm256_set1_ps ((float) (position - (int) position));
        const auto zero = _mm256_setzero_ps();
        auto sum = zero, sum2 = zero;
        // Each group's weights, kept for the next read and summed (a turn's second group into
        // the second sum), as the samples are weighed.
        const auto weigh = [&] (int p) __attribute__ ((target ("avx2,fma")))
        {
            const auto h = _mm256_max_ps (_mm256_sub_ps (rest, _mm256_load_ps (L.knee + p)), zero);
            auto w = _mm256_fmadd_ps (_mm256_load_ps (slope + p), rest, _mm256_load_ps (base + p));
            w = _mm256_fmadd_ps (_mm256_load_ps (bend + p), h, w);
            _mm256_store_ps (L.weights + p, w);
            auto& into = (p & 8) != 0 ? sum2 : sum;
            into = _mm256_add_ps (into, w);
            return w;
        };
        addWeightedSumsAvx2<stereo> (weigh, xl, xr, width, accL, accL2, accR, accR2);

        auto total = horizontalSum (_mm256_add_ps (sum, sum2));
        if (L.capped && frac == 0.0)
        {
            const auto w = capTapWeight (L.scale);
            L.weights[0] = w;
            total += w;
            extraL = xl[0] * w;
            extraR = xr[0] * w;
        }
        L.norm = total > 1e-6f ? 1.0f / total : 0.0f;
        L.weightsFrac = frac;
    }

    // Both channels' sums at once: (l, r) in the two low lanes.
    auto both = _mm256_hadd_ps (_mm256_add_ps (accL, accL2), _mm256_add_ps (accR, accR2));
    auto half = _mm_add_ps (_mm256_castps256_ps128 (both), _mm256_extractf128_ps (both, 1));
    half = _mm_hadd_ps (half, half);
    alignas (16) float sums[4];
    _mm_store_ps (sums, half);
    const auto left = (sums[0] + extraL) * L.norm;
    return { left, stereo ? (sums[1] + extraR) * L.norm : left };
}

// Finds the read's fraction and the samples under its taps, then reads with the layout.
template <bool stereo>
__attribute__ ((target ("avx2,fma")))
StereoValue laidOutReadAvx2 (SincReader::Layout& L, const float* l, const float* r, int n, double readIndex) noexcept
{
    const auto i = (int) std::floor (readIndex);
    const TapWindow x (l, r, n, i - L.left + 1, L.width, stereo);
    return laidOutAvx2<stereo> (L, x.left, x.right, readIndex - i);
}

template <bool stereo>
StereoValue laidOutReadSse2 (SincReader::Layout& L, const float* l, const float* r, int n, double readIndex) noexcept
{
    const auto i = (int) std::floor (readIndex);
    const TapWindow x (l, r, n, i - L.left + 1, L.width, stereo);
    return laidOutSse2<stereo> (L, x.left, x.right, readIndex - i);
}

constexpr int roundUpTo8 (int n) { return (n + 7) & ~7; }
} // namespace

SincReader::SincReader (sincread::Kernel k)
    : kernel (sincread::isAvailable (k) ? k : sincread::Kernel::sse2),
      storage (new float[(size_t) (3 * maxRowFloats + maxWidth + 8)])
{
    reset();
}

SincReader::SincReader (const SincReader& other) : SincReader (other.kernel) {}

SincReader& SincReader::operator= (const SincReader& other)
{
    kernel = other.kernel;
    reset();
    return *this;
}

void SincReader::reset() noexcept
{
    laidOutStep = candidateStep = 0.0;
    layout.weightsFrac = -1.0;
}

bool SincReader::layOut (double step) noexcept
{
    laidOutStep = 0.0;
    layout.weightsFrac = -1.0;
    if (! (step >= minStep) || ! std::isfinite (step))
        return false;

    // The same expressions as the reference, so the tap spacing is bit for bit the same.
    const auto fc = 0.92 / step;
    const auto half = std::min ((double) sinc::maxHalfWidth, 8.0 / fc);
    const auto scale = fc * sinc::entriesPerZeroCrossing;
    const bool capped = 8.0 / fc > sinc::maxHalfWidth;

    // Uncapped, the taps past the half-width land beyond table entry 2047 and get a zero weight
    // from the layout itself. Capped at 48, the layout holds m = 0..47 on both sides; tap 48 on
    // the left (lane 0) counts only when f is 0, and the kernels add it then.
    const auto lastTap = capped ? sinc::maxHalfWidth - 1 : (int) std::floor (half);
    const auto left = capped ? sinc::maxHalfWidth + 1 : lastTap + 1;
    const auto width = roundUpTo8 (left + lastTap + 1);
    const auto rows = (int) scale + 1;
    if (width > maxWidth || rows * width > maxRowFloats)
        return false;

    // Rows start on 32-byte boundaries for aligned loads (width is a multiple of 8 floats).
    auto* aligned = storage.get();
    while (reinterpret_cast<std::uintptr_t> (aligned) % 32 != 0)
        ++aligned;
    auto* base = aligned;
    auto* slope = base + maxRowFloats;
    auto* bend = slope + maxRowFloats;
    auto* knee = bend + maxRowFloats;

    for (int p = 0; p < width; ++p)
    {
        // Lane p is tap i - m on the left, tap i + 1 + m on the right.
        const bool isLeft = p < left;
        const auto m = isLeft ? left - 1 - p : p - left;
        const bool used = m <= lastTap;
        const auto offset = isLeft ? m * scale : (m + 1) * scale;
        const auto whole = (int) offset;
        const auto part = offset - whole;
        knee[p] = ! used ? 1.0f : (float) (isLeft ? 1.0 - part : part);

        for (int a = 0; a < rows; ++a)
        {
            const auto at = (size_t) (a * width + p);
            if (! used)
            {
                base[at] = slope[at] = bend[at] = 0.0f;
            }
            else if (isLeft)
            {
                // (whole + a) entries plus (part + rest): entry j, then j + 1 past the knee.
                const auto j = whole + a;
                base[at] = (float) (tableAt (j) + slopeAt (j) * part);
                slope[at] = (float) slopeAt (j);
                bend[at] = (float) (slopeAt (j + 1) - slopeAt (j));
            }
            else
            {
                // (whole - a) entries plus (part - rest): entry j, then j - 1 past the knee.
                const auto j = whole - a;
                base[at] = (float) (tableAt (j) + slopeAt (j) * part);
                slope[at] = (float) -slopeAt (j);
                bend[at] = j > 0 ? (float) (slopeAt (j) - slopeAt (j - 1)) : 0.0f; // j = 0 never passes its knee
            }
        }
    }

    layout.base = base;
    layout.slope = slope;
    layout.bend = bend;
    layout.knee = knee;
    layout.width = width;
    layout.left = left;
    layout.scale = scale;
    layout.capped = capped;
    laidOutStep = step;
    return true;
}

StereoValue SincReader::read (const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept
{
    if (! readable (readIndex))
        return { 0.0f, 0.0f };
    if (step != laidOutStep)
    {
        // A speed met for the first time may be a pitch drop's, gone at the next sample: only
        // a speed that holds is worth a layout.
        if (step != candidateStep || ! layOut (step))
        {
            candidateStep = step;
            return sincread::read (kernel, sample, readIndex, step);
        }
    }

    const auto* l = sample.getReadPointer (0);
    const auto n = sample.getNumSamples();
    if (sample.getNumChannels() > 1)
    {
        const auto* r = sample.getReadPointer (1);
        return kernel == sincread::Kernel::avx2 ? laidOutReadAvx2<true> (layout, l, r, n, readIndex)
                                                : laidOutReadSse2<true> (layout, l, r, n, readIndex);
    }
    return kernel == sincread::Kernel::avx2 ? laidOutReadAvx2<false> (layout, l, l, n, readIndex)
                                            : laidOutReadSse2<false> (layout, l, l, n, readIndex);
}
