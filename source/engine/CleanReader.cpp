#include "engine/CleanReader.h"

#include "engine/CleanKernel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <immintrin.h>

// A read is a dot product of up to 321 samples with weights that depend on the read position's
// fraction and the speed only. Weighing a fraction from the kernel's table costs one 16-byte load
// of a cubic segment and three multiply-adds per tap, four taps per SSE2 step; from a layout, and
// the dot product, are plain vector loads and multiply-adds, eight lanes at a time where the
// processor has AVX2 with FMA. Every width is a whole number of groups of eight, the lanes past
// the last tap weighed zero.

namespace
{
// Phases of a layout per sample of the kernel: a cubic across 1/32 of a sample stays within
// 2e-7 of the kernel, and a layout (up to 48 kB) mostly within the first-level cache.
constexpr int phasesPerSample = 32;

inline bool readable (double readIndex) noexcept { return readIndex > -1.0e9 && readIndex < 1.0e9; }

// The speed the kernel is stretched for: never below 1 (the sample's own Nyquist frequency is
// then the lower one), at most maxSpeed, and 1 for a speed that is no number.
inline double kernelSpeed (double step) noexcept
{
    const auto s = std::abs (step);
    return s > 1.0 ? std::min (s, CleanReader::maxSpeed) : 1.0;
}

inline float horizontalSum (__m128 v) noexcept
{
    alignas (16) float s[4];
    _mm_store_ps (s, v);
    return (s[0] + s[1]) + (s[2] + s[3]);
}

// The weights of place t within a laid-out phase into w, their sum into total, and the samples
// under them against them, in one pass.
template <bool stereo>
StereoValue weighRowSse2 (const float* row, int width, float place, float* w, float& total, const float* xl,
                          const float* xr) noexcept
{
    const auto t = _mm_set1_ps (place);
    auto sum = _mm_setzero_ps(), accL = _mm_setzero_ps(), accR = _mm_setzero_ps();
    for (int lane = 0; lane < width; lane += 4)
    {
        auto v = _mm_add_ps (_mm_mul_ps (_mm_load_ps (row + 3 * width + lane), t), _mm_load_ps (row + 2 * width + lane));
        v = _mm_add_ps (_mm_mul_ps (v, t), _mm_load_ps (row + width + lane));
        v = _mm_add_ps (_mm_mul_ps (v, t), _mm_load_ps (row + lane));
        _mm_store_ps (w + lane, v);
        sum = _mm_add_ps (sum, v);
        accL = _mm_add_ps (accL, _mm_mul_ps (_mm_loadu_ps (xl + lane), v));
        if (stereo)
            accR = _mm_add_ps (accR, _mm_mul_ps (_mm_loadu_ps (xr + lane), v));
    }
    total = horizontalSum (sum);
    const auto left = horizontalSum (accL);
    return { left, stereo ? horizontalSum (accR) : left };
}

__attribute__ ((target ("avx2,fma"))) inline float horizontalSum (__m256 v) noexcept
{
    return horizontalSum (_mm_add_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1)));
}

template <bool stereo>
__attribute__ ((target ("avx2,fma")))
StereoValue weighRowAvx2 (const float* row, int width, float place, float* w, float& total, const float* xl,
                          const float* xr) noexcept
{
    const auto t = _mm256_set1_ps (place);
    auto sum = _mm256_setzero_ps(), accL = _mm256_setzero_ps(), accR = _mm256_setzero_ps();
    for (int lane = 0; lane < width; lane += 8)
    {
        auto v = _mm256_fmadd_ps (_mm256_load_ps (row + 3 * width + lane), t, _mm256_load_ps (row + 2 * width + lane));
        v = _mm256_fmadd_ps (v, t, _mm256_load_ps (row + width + lane));
        v = _mm256_fmadd_ps (v, t, _mm256_load_ps (row + lane));
        _mm256_store_ps (w + lane, v);
        sum = _mm256_add_ps (sum, v);
        accL = _mm256_fmadd_ps (_mm256_loadu_ps (xl + lane), v, accL);
        if (stereo)
            accR = _mm256_fmadd_ps (_mm256_loadu_ps (xr + lane), v, accR);
    }
    total = horizontalSum (sum);
    const auto left = horizontalSum (accL);
    return { left, stereo ? horizontalSum (accR) : left };
}

// The samples under the taps against their weights, both channels (or the left alone).
template <bool stereo>
StereoValue dotSse2 (const float* w, const float* xl, const float* xr, int width) noexcept
{
    auto accL = _mm_setzero_ps(), accR = _mm_setzero_ps();
    for (int t = 0; t < width; t += 4)
    {
        const auto v = _mm_load_ps (w + t);
        accL = _mm_add_ps (accL, _mm_mul_ps (_mm_loadu_ps (xl + t), v));
        if (stereo)
            accR = _mm_add_ps (accR, _mm_mul_ps (_mm_loadu_ps (xr + t), v));
    }
    const auto left = horizontalSum (accL);
    return { left, stereo ? horizontalSum (accR) : left };
}

template <bool stereo>
__attribute__ ((target ("avx2,fma"))) StereoValue dotAvx2 (const float* w, const float* xl, const float* xr, int width) noexcept
{
    auto accL = _mm256_setzero_ps(), accR = _mm256_setzero_ps();
    for (int t = 0; t < width; t += 8)
    {
        const auto v = _mm256_load_ps (w + t);
        accL = _mm256_fmadd_ps (_mm256_loadu_ps (xl + t), v, accL);
        if (stereo)
            accR = _mm256_fmadd_ps (_mm256_loadu_ps (xr + t), v, accR);
    }
    const auto left = horizontalSum (accL);
    return { left, stereo ? horizontalSum (accR) : left };
}
} // namespace

CleanReader::LayoutStore::LayoutStore() : storage (new float[(size_t) layoutFloats + 8])
{
    aligned = storage.get();
    while (reinterpret_cast<std::uintptr_t> (aligned) % 32 != 0)
        ++aligned;
}

CleanReader::LayoutStore::LayoutStore (const LayoutStore& other) : LayoutStore()
{
    *this = other;
}

CleanReader::LayoutStore& CleanReader::LayoutStore::operator= (const LayoutStore& other) noexcept
{
    std::copy (other.aligned, other.aligned + layoutFloats, aligned);
    return *this;
}

CleanReader::CleanReader (sincread::Kernel k) : kernel (sincread::isAvailable (k) ? k : sincread::Kernel::sse2) {}

void CleanReader::reset() noexcept
{
    weightsFrac = -1.0;
    laidOutSpeed = heldSpeed = 0.0;
}

bool CleanReader::layOut (double speed) noexcept
{
    using namespace cleankernel;
    laidOutSpeed = 0.0;
    const auto reach = halfWidth * speed;
    const auto first = -(int) std::floor (reach);
    const auto last = (int) std::floor (reach) + 1;
    const auto lanes = (last - first + 1 + 7) & ~7;
    const auto p = std::max (8, (int) std::ceil (phasesPerSample / speed));
    if (p * 4 * lanes > layoutFloats)
        return false;

    // The kernel and its slope against the fraction, for lane k at fraction f, from the table.
    const auto kernelAt = [speed] (int k, double f, double& slope)
    {
        const auto d = std::abs ((double) k - f) / speed * segmentsPerSample;
        const auto j = (int) d;
        slope = 0.0;
        if (j >= segments)
            return 0.0;
        const auto* c = cubics.data() + 4 * j;
        const auto u = d - j;
        const auto sign = k >= 1 ? -1.0 : 1.0; // the distance shrinks as f grows for taps ahead
        slope = ((double) c[1] + u * (2.0 * c[2] + 3.0 * u * c[3])) * segmentsPerSample / speed * sign;
        return (double) c[0] + u * ((double) c[1] + u * ((double) c[2] + u * c[3]));
    };

    for (int phase = 0; phase < p; ++phase)
    {
        auto* row = layout.data() + (size_t) phase * 4 * (size_t) lanes;
        const auto f0 = (double) phase / p, f1 = (double) (phase + 1) / p;
        for (int lane = 0; lane < lanes; ++lane)
        {
            const auto k = first + lane;
            double s0 = 0, s1 = 0;
            const auto y0 = k <= last ? kernelAt (k, f0, s0) : 0.0;
            const auto y1 = k <= last ? kernelAt (k, f1, s1) : 0.0;
            const auto d0 = s0 / p, d1 = s1 / p; // against t, the place within the phase
            row[lane] = (float) y0;
            row[lanes + lane] = (float) d0;
            row[2 * lanes + lane] = (float) (3 * (y1 - y0) - 2 * d0 - d1);
            row[3 * lanes + lane] = (float) (2 * (y0 - y1) + d0 + d1);
        }
    }
    phases = p;
    layoutWidth = lanes;
    layoutFirst = first;
    laidOutSpeed = speed;
    return true;
}

StereoValue CleanReader::weighLaidOut (double frac, const float* xl, const float* xr, bool stereo) noexcept
{
    const auto at = frac * phases;
    const auto phase = std::min ((int) at, phases - 1);
    const auto* row = layout.data() + (size_t) phase * 4 * (size_t) layoutWidth;
    const auto place = (float) (at - phase);
    float total = 0.0f;
    const auto v = kernel == sincread::Kernel::avx2
                       ? (stereo ? weighRowAvx2<true> (row, width, place, weights, total, xl, xr)
                                 : weighRowAvx2<false> (row, width, place, weights, total, xl, xr))
                       : (stereo ? weighRowSse2<true> (row, width, place, weights, total, xl, xr)
                                 : weighRowSse2<false> (row, width, place, weights, total, xl, xr));
    norm = total > 1e-6f ? 1.0f / total : 0.0f;
    weightsFrac = frac;
    weightsSpeed = laidOutSpeed;
    return v;
}

void CleanReader::weigh (double frac, double speed) noexcept
{
    using namespace cleankernel;
    const auto reach = halfWidth * speed;
    firstTap = (int) std::ceil (frac - reach);
    count = std::min ((int) std::floor (frac + reach) - firstTap + 1, maxTaps);
    width = (count + 7) & ~7;
    const auto scale = segmentsPerSample / speed; // kernel segments per source sample

    // Distances in double, so table segment and position within it come out exact for any
    // position and speed; the lanes past the last tap go to the zero guard.
    const auto* cubic = cubics.data();
    const auto absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
    const auto scaled = _mm_set1_pd (scale);
    const auto four = _mm_set1_pd (4.0);
    const auto guard = _mm_set1_epi32 (segments);
    const auto taps = _mm_set1_epi32 (count);
    const auto fourInts = _mm_set1_epi32 (4);
    auto pos0 = _mm_add_pd (_mm_set1_pd ((double) firstTap - frac), _mm_setr_pd (0.0, 1.0));
    auto pos1 = _mm_add_pd (_mm_set1_pd ((double) firstTap - frac), _mm_setr_pd (2.0, 3.0));
    auto tapIndex = _mm_setr_epi32 (0, 1, 2, 3);
    auto sum = _mm_setzero_ps();
    for (int t = 0; t < width; t += 4)
    {
        const auto d0 = _mm_mul_pd (_mm_and_pd (pos0, absMask), scaled);
        const auto d1 = _mm_mul_pd (_mm_and_pd (pos1, absMask), scaled);
        const auto j0 = _mm_cvttpd_epi32 (d0), j1 = _mm_cvttpd_epi32 (d1);
        const auto x = _mm_movelh_ps (_mm_cvtpd_ps (_mm_sub_pd (d0, _mm_cvtepi32_pd (j0))),
                                      _mm_cvtpd_ps (_mm_sub_pd (d1, _mm_cvtepi32_pd (j1))));
        auto j = _mm_unpacklo_epi64 (j0, j1);
        const auto off = _mm_or_si128 (_mm_cmpgt_epi32 (j, guard), _mm_cmpgt_epi32 (tapIndex, _mm_sub_epi32 (taps, _mm_set1_epi32 (1))));
        j = _mm_or_si128 (_mm_andnot_si128 (off, j), _mm_and_si128 (off, guard));
        alignas (16) int at[4];
        _mm_store_si128 ((__m128i*) at, j);

        // Four segments' coefficients, turned so that each register holds one power for all four taps.
        auto c0 = _mm_load_ps (cubic + 4 * at[0]), c1 = _mm_load_ps (cubic + 4 * at[1]);
        auto c2 = _mm_load_ps (cubic + 4 * at[2]), c3 = _mm_load_ps (cubic + 4 * at[3]);
        _MM_TRANSPOSE4_PS (c0, c1, c2, c3);
        auto w = _mm_add_ps (_mm_mul_ps (c3, x), c2);
        w = _mm_add_ps (_mm_mul_ps (w, x), c1);
        w = _mm_add_ps (_mm_mul_ps (w, x), c0);
        _mm_store_ps (weights + t, w);
        sum = _mm_add_ps (sum, w);

        pos0 = _mm_add_pd (pos0, four);
        pos1 = _mm_add_pd (pos1, four);
        tapIndex = _mm_add_epi32 (tapIndex, fourInts);
    }
    const auto total = horizontalSum (sum);
    norm = total > 1e-6f ? 1.0f / total : 0.0f;
    weightsFrac = frac;
    weightsSpeed = speed;
}

StereoValue CleanReader::read (const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept
{
    const auto n = sample.getNumSamples();
    if (! readable (readIndex) || n < 1 || sample.getNumChannels() < 1)
        return { 0.0f, 0.0f };

    const auto* l = sample.getReadPointer (0);
    const bool stereo = sample.getNumChannels() > 1;
    const auto* r = sample.getReadPointer (stereo ? 1 : 0);
    const auto i = (int) std::floor (readIndex);
    const auto frac = readIndex - i;

    // Untransposed at equal rates on whole samples the read is the sample itself.
    if (std::abs (step) == 1.0 && frac == 0.0)
        return i >= 0 && i < n ? StereoValue { l[i], r[i] } : StereoValue { 0.0f, 0.0f };

    const auto speed = kernelSpeed (step);
    bool laidOut = false;
    if (frac != weightsFrac || speed != weightsSpeed)
    {
        // Only a speed that holds is worth a layout: a pitch drop's is gone at the next sample.
        laidOut = speed == laidOutSpeed || (speed == heldSpeed && layOut (speed));
        if (laidOut)
        {
            firstTap = layoutFirst;
            width = layoutWidth;
        }
        else
        {
            weigh (frac, speed);
        }
        heldSpeed = speed;
    }

    // The samples under the taps, straight from the buffer or, near its edges, a zero-padded copy.
    const auto first = i + firstTap;
    const float* xl = l + first;
    const float* xr = r + first;
    if (first < 0 || first > n - width)
    {
        for (int t = 0; t < width; ++t)
        {
            const auto k = first + t;
            const bool inside = k >= 0 && k < n;
            padL[t] = inside ? l[k] : 0.0f;
            padR[t] = inside ? r[k] : 0.0f;
        }
        xl = padL;
        xr = padR;
    }

    const auto v = laidOut ? weighLaidOut (frac, xl, xr, stereo)
                 : kernel == sincread::Kernel::avx2
                       ? (stereo ? dotAvx2<true> (weights, xl, xr, width) : dotAvx2<false> (weights, xl, xr, width))
                       : (stereo ? dotSse2<true> (weights, xl, xr, width) : dotSse2<false> (weights, xl, xr, width));
    return { v.left * norm, v.right * norm };
}

void CleanReader::read (const juce::AudioBuffer<float>& sample, double& position, double speed, float* left,
                        float* right, int numSamples) noexcept
{
    for (int k = 0; k < numSamples; ++k)
    {
        const auto v = read (sample, position, speed);
        left[k] = v.left;
        right[k] = v.right;
        position += speed;
    }
}

void CleanReader::read (const juce::AudioBuffer<float>& sample, double& position, const double* speeds, float* left,
                        float* right, int numSamples) noexcept
{
    for (int k = 0; k < numSamples; ++k)
    {
        const auto v = read (sample, position, speeds[k]);
        left[k] = v.left;
        right[k] = v.right;
        position += speeds[k];
    }
}
