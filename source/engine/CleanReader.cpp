#include "engine/CleanReader.h"

#include "engine/CleanKernel.h"
#include "engine/WeightedSumsAvx2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <immintrin.h>

// A read is a dot product of up to 321 samples with weights that depend on the read position's
// fraction and the speed only. Weighing a fraction from the kernel's table costs one 16-byte load
// of a cubic segment and three multiply-adds per tap, four taps per SSE2 step; from a layout, and
// the dot product, are plain vector loads and multiply-adds, eight lanes at a time where the
// processor has AVX2 with FMA. Every width is a whole number of groups of eight, the lanes past
// the last tap weighed zero. The sums run in two pairs of accumulators, so that no chain of
// multiply-adds waits on the one before it: a single chain per channel kept the reads of the
// longer kernels at the adder's latency instead of the loads' pace.

namespace
{
// Phases of a layout per sample of the kernel: between two neighbouring phases a weight is a
// straight line, which at 1/256 of a sample leaves the images of a 9 kHz tone at 44.1 kHz near
// -118 dBc; the content a stretched kernel passes is lower by its speed, so the phases of a sample
// thin with it and a layout stays under 100 kB at every speed.
constexpr int phasesPerSample = 256;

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

// The lanes of left and of right each summed, side by side: {sum of left, sum of right}.
inline StereoValue horizontalSums (__m128 left, __m128 right) noexcept
{
    const auto pairs = _mm_add_ps (_mm_unpacklo_ps (left, right), _mm_unpackhi_ps (left, right)); // l01 r01 l23 r23
    const auto sums = _mm_add_ps (pairs, _mm_movehl_ps (pairs, pairs));
    alignas (16) float s[4];
    _mm_store_ps (s, sums);
    return { s[0], s[1] };
}

__attribute__ ((target ("avx2,fma"))) inline StereoValue horizontalSums (__m256 left, __m256 right) noexcept
{
    const auto pairs = _mm256_hadd_ps (left, right); // l01 l23 r01 r23 | l45 l67 r45 r67
    const auto halves = _mm_add_ps (_mm256_castps256_ps128 (pairs), _mm256_extractf128_ps (pairs, 1));
    const auto sums = _mm_hadd_ps (halves, halves);
    return { _mm_cvtss_f32 (sums), _mm_cvtss_f32 (_mm_shuffle_ps (sums, sums, 1)) };
}

// The samples under the taps against the weights base + place * slope (slope null: base alone),
// both channels (or the left alone). Width is a whole number of groups of four.
template <bool stereo, bool sloped>
StereoValue dotSse2 (const float* base, const float* slope, float place, const float* xl, const float* xr,
                     int width) noexcept
{
    const auto t = _mm_set1_ps (place);
    const auto weight = [&] (int lane)
    {
        const auto b = _mm_load_ps (base + lane);
        return sloped ? _mm_add_ps (b, _mm_mul_ps (_mm_load_ps (slope + lane), t)) : b;
    };
    auto l0 = _mm_setzero_ps(), l1 = _mm_setzero_ps(), r0 = _mm_setzero_ps(), r1 = _mm_setzero_ps();
    int lane = 0;
    for (; lane + 8 <= width; lane += 8)
    {
        const auto w0 = weight (lane), w1 = weight (lane + 4);
        l0 = _mm_add_ps (l0, _mm_mul_ps (_mm_loadu_ps (xl + lane), w0));
        l1 = _mm_add_ps (l1, _mm_mul_ps (_mm_loadu_ps (xl + lane + 4), w1));
        if (stereo)
        {
            r0 = _mm_add_ps (r0, _mm_mul_ps (_mm_loadu_ps (xr + lane), w0));
            r1 = _mm_add_ps (r1, _mm_mul_ps (_mm_loadu_ps (xr + lane + 4), w1));
        }
    }
    if (lane < width)
    {
        const auto w0 = weight (lane);
        l0 = _mm_add_ps (l0, _mm_mul_ps (_mm_loadu_ps (xl + lane), w0));
        if (stereo)
            r0 = _mm_add_ps (r0, _mm_mul_ps (_mm_loadu_ps (xr + lane), w0));
    }
    if (! stereo)
    {
        const auto left = horizontalSum (_mm_add_ps (l0, l1));
        return { left, left };
    }
    return horizontalSums (_mm_add_ps (l0, l1), _mm_add_ps (r0, r1));
}

// The same eight lanes at a time; width is a whole number of groups of eight.
template <bool stereo, bool sloped>
__attribute__ ((target ("avx2,fma")))
StereoValue dotAvx2 (const float* base, const float* slope, float place, const float* xl, const float* xr,
                     int width) noexcept
{
    const auto t = _mm256_set1_ps (place);
    const auto weight = [&] (int lane) __attribute__ ((target ("avx2,fma")))
    {
        const auto b = _mm256_load_ps (base + lane);
        return sloped ? _mm256_fmadd_ps (_mm256_load_ps (slope + lane), t, b) : b;
    };
    auto l0 = _mm256_setzero_ps(), l1 = _mm256_setzero_ps(), r0 = _mm256_setzero_ps(), r1 = _mm256_setzero_ps();
    addWeightedSumsAvx2<stereo> (weight, xl, xr, width, l0, l1, r0, r1);
    if (! stereo)
        r0 = l0, r1 = l1;
    return horizontalSums (_mm256_add_ps (l0, l1), _mm256_add_ps (r0, r1));
}

template <bool sloped>
StereoValue dot (sincread::Kernel kernel, bool stereo, const float* base, const float* slope, float place,
                 const float* xl, const float* xr, int width) noexcept
{
    if (kernel == sincread::Kernel::avx2)
        return stereo ? dotAvx2<true, sloped> (base, slope, place, xl, xr, width)
                      : dotAvx2<false, sloped> (base, slope, place, xl, xr, width);
    return stereo ? dotSse2<true, sloped> (base, slope, place, xl, xr, width)
                  : dotSse2<false, sloped> (base, slope, place, xl, xr, width);
}
// Two reads a whole number of samples apart under the same weights, both channels: the weights
// are loaded once for both. Width is a whole number of groups of eight (of four without AVX2).
// The sums split as in the single reads' dot products.
struct StereoPair
{
    StereoValue first, second;
};

StereoPair dotPairSse2 (const float* w, const float* xl, const float* xr, int apart, int width) noexcept
{
    // The sums split as dotSse2 splits them, so that a pair reads bit for bit as two single reads.
    auto l0 = _mm_setzero_ps(), r0 = _mm_setzero_ps(), l1 = _mm_setzero_ps(), r1 = _mm_setzero_ps();
    auto l2 = _mm_setzero_ps(), r2 = _mm_setzero_ps(), l3 = _mm_setzero_ps(), r3 = _mm_setzero_ps();
    const auto step = [&] (int lane, __m128& l, __m128& r, __m128& la, __m128& ra)
    {
        const auto v = _mm_load_ps (w + lane);
        l = _mm_add_ps (l, _mm_mul_ps (_mm_loadu_ps (xl + lane), v));
        r = _mm_add_ps (r, _mm_mul_ps (_mm_loadu_ps (xr + lane), v));
        la = _mm_add_ps (la, _mm_mul_ps (_mm_loadu_ps (xl + apart + lane), v));
        ra = _mm_add_ps (ra, _mm_mul_ps (_mm_loadu_ps (xr + apart + lane), v));
    };
    int lane = 0;
    for (; lane + 8 <= width; lane += 8)
    {
        step (lane, l0, r0, l1, r1);
        step (lane + 4, l2, r2, l3, r3);
    }
    if (lane < width)
        step (lane, l0, r0, l1, r1);
    return { horizontalSums (_mm_add_ps (l0, l2), _mm_add_ps (r0, r2)), horizontalSums (_mm_add_ps (l1, l3), _mm_add_ps (r1, r3)) };
}

__attribute__ ((target ("avx2,fma")))
StereoPair dotPairAvx2 (const float* w, const float* xl, const float* xr, int apart, int width) noexcept
{
    auto l0 = _mm256_setzero_ps(), r0 = _mm256_setzero_ps(), l1 = _mm256_setzero_ps(), r1 = _mm256_setzero_ps();
    auto l2 = _mm256_setzero_ps(), r2 = _mm256_setzero_ps(), l3 = _mm256_setzero_ps(), r3 = _mm256_setzero_ps();
    int lane = 0;
    for (; lane + 16 <= width; lane += 16)
    {
        const auto v = _mm256_load_ps (w + lane), u = _mm256_load_ps (w + lane + 8);
        l0 = _mm256_fmadd_ps (_mm256_loadu_ps (xl + lane), v, l0);
        r0 = _mm256_fmadd_ps (_mm256_loadu_ps (xr + lane), v, r0);
        l1 = _mm256_fmadd_ps (_mm256_loadu_ps (xl + apart + lane), v, l1);
        r1 = _mm256_fmadd_ps (_mm256_loadu_ps (xr + apart + lane), v, r1);
        l2 = _mm256_fmadd_ps (_mm256_loadu_ps (xl + lane + 8), u, l2);
        r2 = _mm256_fmadd_ps (_mm256_loadu_ps (xr + lane + 8), u, r2);
        l3 = _mm256_fmadd_ps (_mm256_loadu_ps (xl + apart + lane + 8), u, l3);
        r3 = _mm256_fmadd_ps (_mm256_loadu_ps (xr + apart + lane + 8), u, r3);
    }
    if (lane < width)
    {
        const auto v = _mm256_load_ps (w + lane);
        l0 = _mm256_fmadd_ps (_mm256_loadu_ps (xl + lane), v, l0);
        r0 = _mm256_fmadd_ps (_mm256_loadu_ps (xr + lane), v, r0);
        l1 = _mm256_fmadd_ps (_mm256_loadu_ps (xl + apart + lane), v, l1);
        r1 = _mm256_fmadd_ps (_mm256_loadu_ps (xr + apart + lane), v, r1);
    }
    return { horizontalSums (_mm256_add_ps (l0, l2), _mm256_add_ps (r0, r2)),
             horizontalSums (_mm256_add_ps (l1, l3), _mm256_add_ps (r1, r3)) };
}

// The samples under taps first.. (width of them): straight from the buffer or, near its edges,
// a zero-padded copy in padL and padR.
inline void tapsAt (const float* l, const float* r, int n, int first, int width, float* padL, float* padR,
                    const float*& xl, const float*& xr) noexcept
{
    xl = l + first;
    xr = r + first;
    if (first >= 0 && first <= n - width)
        return;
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

// A grid's rows and where its reads fall: row j holds the weights at fraction (j + offset) /
// phases of taps first.. (width of them).
struct GridView
{
    const float* rows;
    int phases, width, first;
    double offset; // of the first row's fraction, as a fraction of a sample

    // The row of a read at index i + frac, i moving to the row's own whole sample where the
    // nearest grid fraction lies just past either end; -1 off the grid. Positions that advance
    // by the gridded step drift from it by rounding alone, far inside the tolerance, which
    // leaves a read at most 1e-4 / phases of a sample from its own fraction.
    [[gnu::always_inline]] int row (double frac, int& i) const noexcept
    {
        // A difference, then a product: no multiply-add to fuse, so the four-at-a-time reads
        // (compiled for AVX2 with FMA) round it exactly as this does.
        const auto x = (frac - offset) * phases;
        const auto j = (int) (x + 1.5) - 1; // the nearest whole number: x lies above -1
        if (std::abs (x - j) > 1.0e-4)
            return -1;
        if (j < 0)
        {
            --i;
            return j + phases;
        }
        if (j >= phases)
        {
            ++i;
            return j - phases;
        }
        return j;
    }
};

// Where a read at p falls on the grid: its row and its first tap; false off the grid or with
// taps outside the sample (the single read then pads them).
[[gnu::always_inline]] inline bool locate (const GridView& grid, double p, int n, const float*& row, int& first) noexcept
{
    if (! readable (p))
        return false;
    auto i = (int) p;
    i -= (double) i > p ? 1 : 0;
    const auto j = grid.row (p - i, i);
    first = i + grid.first;
    row = grid.rows + (size_t) std::max (j, 0) * (size_t) grid.width;
    return j >= 0 && first >= 0 && first <= n - grid.width;
}

// Reads on the grid one at a time from output k on while they stay on it, p advancing; returns
// where it stopped. dot (row, first) reads one.
template <typename Dot>
[[gnu::always_inline]] inline int readOneByOne (const GridView& grid, int n, double& p, double& lastRead, double step, float* left,
                                                float* right, int k, int numSamples, Dot&& dot) noexcept
{
    const float* row;
    int first;
    for (; k < numSamples && locate (grid, p, n, row, first); ++k)
    {
        const auto v = dot (row, first);
        left[k] = v.left;
        right[k] = v.right;
        lastRead = p;
        p += step;
    }
    return k;
}

// Without AVX2: reads on the grid one at a time while they stay on it, position advancing;
// returns how many it read.
template <bool stereo>
int runGridSse2 (const GridView& grid, const float* l, const float* r, int n, double& position, double& lastRead, double step,
                 float* left, float* right, int numSamples) noexcept
{
    return readOneByOne (grid, n, position, lastRead, step, left, right, 0, numSamples, [&] (const float* row, int first)
                         { return dotSse2<stereo, false> (row, nullptr, 0.0f, l + first, r + first, grid.width); });
}

// Two grid reads' sums side by side, each split as dotAvx2 splits one read's (the groups of
// eight taps alternately into two sums per channel, the two then added), so that each comes out
// bit for bit as dotAvx2 reads it. W: the width when it is known at compile time (the grid's
// usual widths), so the groups unroll and every sum stays in a register; 0: width.
template <int W>
[[gnu::always_inline]] __attribute__ ((target ("avx2,fma"))) inline void
    gridPair (const float* w0, const float* w1, const float* xl0, const float* xr0, const float* xl1, const float* xr1,
              int width, __m256& l0, __m256& r0, __m256& l1, __m256& r1) noexcept
{
    const auto groups = (W > 0 ? W : width) / 8;
    __m256 a[2][4]; // per read: left even groups, left odd, right even, right odd
    for (auto& read : a)
        for (auto& sum : read)
            sum = _mm256_setzero_ps();
#pragma GCC unroll 12
    for (int g = 0; g < groups; ++g)
    {
        const auto lane = 8 * g, odd = g & 1;
        auto v0 = _mm256_load_ps (w0 + lane), v1 = _mm256_load_ps (w1 + lane);
        // Loaded once into a register for both channels: as a memory operand of both
        // multiply-adds each weight would be loaded twice, and the loads are what a read waits on.
        asm ("" : "+x"(v0), "+x"(v1));
        a[0][odd] = _mm256_fmadd_ps (_mm256_loadu_ps (xl0 + lane), v0, a[0][odd]);
        a[0][2 + odd] = _mm256_fmadd_ps (_mm256_loadu_ps (xr0 + lane), v0, a[0][2 + odd]);
        a[1][odd] = _mm256_fmadd_ps (_mm256_loadu_ps (xl1 + lane), v1, a[1][odd]);
        a[1][2 + odd] = _mm256_fmadd_ps (_mm256_loadu_ps (xr1 + lane), v1, a[1][2 + odd]);
    }
    l0 = _mm256_add_ps (a[0][0], a[0][1]);
    r0 = _mm256_add_ps (a[0][2], a[0][3]);
    l1 = _mm256_add_ps (a[1][0], a[1][1]);
    r1 = _mm256_add_ps (a[1][2], a[1][3]);
}

// Reads on the grid with AVX2, four at a time while all four stay on it: two reads' sums run side
// by side, split as dotAvx2 splits one read's, so no multiply-add waits on another, and the four
// reads are summed across together, in the order horizontalSums sums one, for a quarter of the
// shuffles: each read comes out bit for bit as dotAvx2 reads it. The rest one at a time.
template <int W>
__attribute__ ((target ("avx2,fma"))) int runGridAvx2 (const GridView& grid, const float* l, const float* r, int n,
                                                         double& position, double& lastRead, double step, float* left,
                                                         float* right, int numSamples) noexcept
{
    const auto width = W > 0 ? W : grid.width;
    // Four reads located at once as locate does one, in double.
    const auto phases = _mm256_set1_pd ((double) grid.phases);
    const auto fractionOffset = _mm256_set1_pd (grid.offset);
    const auto tolerance = _mm256_set1_pd (1.0e-4);
    const auto magnitude = _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffffLL));
    const auto one = _mm256_set1_pd (1.0);
    const auto zero = _mm256_setzero_pd();
    const auto firstTap = _mm256_set1_pd ((double) grid.first);
    const auto lastFirst = _mm256_set1_pd ((double) (n - width));
    const auto far = _mm256_set1_pd (1.0e9);
    const auto widths = _mm_set1_epi32 (width);
    auto p = position;
    int k = 0;
    // A batch located first, then read: no read waits on the arithmetic that places it.
    constexpr int batch = 32;
    alignas (16) int firsts[batch], rowAt[batch];
    while (k + 4 <= numSamples)
    {
        const auto wanted = std::min (batch, (numSamples - k) & ~3);
        int located = 0;
        for (; located < wanted; located += 4)
        {
        const auto p1 = p + step, p2 = p1 + step, p3 = p2 + step;
        const auto at = _mm256_setr_pd (p, p1, p2, p3);
        auto whole = _mm256_floor_pd (at);
        const auto x = _mm256_mul_pd (_mm256_sub_pd (_mm256_sub_pd (at, whole), fractionOffset), phases);
        auto j = _mm256_round_pd (x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        const auto onGrid = _mm256_cmp_pd (_mm256_and_pd (_mm256_sub_pd (x, j), magnitude), tolerance, _CMP_LE_OQ);
        const auto below = _mm256_cmp_pd (j, zero, _CMP_LT_OQ), above = _mm256_cmp_pd (j, phases, _CMP_GE_OQ);
        j = _mm256_sub_pd (_mm256_add_pd (j, _mm256_and_pd (below, phases)), _mm256_and_pd (above, phases));
        whole = _mm256_add_pd (_mm256_sub_pd (whole, _mm256_and_pd (below, one)), _mm256_and_pd (above, one));
        const auto first = _mm256_add_pd (whole, firstTap);
        const auto readableAt = _mm256_and_pd (_mm256_cmp_pd (at, _mm256_sub_pd (zero, far), _CMP_GT_OQ),
                                               _mm256_cmp_pd (at, far, _CMP_LT_OQ));
        const auto inside = _mm256_and_pd (_mm256_cmp_pd (first, zero, _CMP_GE_OQ), _mm256_cmp_pd (first, lastFirst, _CMP_LE_OQ));
        if (_mm256_movemask_pd (_mm256_and_pd (_mm256_and_pd (readableAt, onGrid), inside)) != 0xf)
            break;
        _mm_store_si128 ((__m128i*) (firsts + located), _mm256_cvttpd_epi32 (first));
        _mm_store_si128 ((__m128i*) (rowAt + located), _mm_mullo_epi32 (_mm256_cvttpd_epi32 (j), widths));
        lastRead = p3;
        p = p3 + step;
        }
        for (int g = 0; g < located; g += 4, k += 4)
        {
        const float* rows[4] = { grid.rows + rowAt[g], grid.rows + rowAt[g + 1], grid.rows + rowAt[g + 2], grid.rows + rowAt[g + 3] };
        const int* const groupFirsts = firsts + g;
        __m256 sl[4], sr[4];
        gridPair<W> (rows[0], rows[1], l + groupFirsts[0], r + groupFirsts[0], l + groupFirsts[1], r + groupFirsts[1], width,
                     sl[0], sr[0], sl[1], sr[1]);
        gridPair<W> (rows[2], rows[3], l + groupFirsts[2], r + groupFirsts[2], l + groupFirsts[3], r + groupFirsts[3], width,
                     sl[2], sr[2], sl[3], sr[3]);
        // Per read l01 l23 r01 r23 | l45 l67 r45 r67, then the halves of two reads added
        // (l01+l45 l23+l67 r01+r45 r23+r67), then each pair of those: L0 R0 L2 R2 | L1 R1 L3 R3.
        __m256 pairs[4];
        for (int m = 0; m < 4; ++m)
            pairs[m] = _mm256_hadd_ps (sl[m], sr[m]);
        const auto halves01 = _mm256_add_ps (_mm256_permute2f128_ps (pairs[0], pairs[1], 0x20),
                                             _mm256_permute2f128_ps (pairs[0], pairs[1], 0x31));
        const auto halves23 = _mm256_add_ps (_mm256_permute2f128_ps (pairs[2], pairs[3], 0x20),
                                             _mm256_permute2f128_ps (pairs[2], pairs[3], 0x31));
        const auto sums = _mm256_permutevar8x32_ps (_mm256_hadd_ps (halves01, halves23), _mm256_setr_epi32 (0, 4, 2, 6, 1, 5, 3, 7));
        _mm_storeu_ps (left + k, _mm256_castps256_ps128 (sums));
        _mm_storeu_ps (right + k, _mm256_extractf128_ps (sums, 1));
        }
        if (located < wanted)
            break;
    }
    k = readOneByOne (grid, n, p, lastRead, step, left, right, k, numSamples,
                      [&] (const float* row, int first) __attribute__ ((target ("avx2,fma")))
                      { return dotAvx2<true, false> (row, nullptr, 0.0f, l + first, r + first, width); });
    position = p;
    return k;
}

// The grid's usual widths (a speed up to 1, 44.1 kHz read at 48 kHz and back, an octave up from
// 44.1 kHz at 48 kHz) compiled each for its own; any other through the general loop.
int runGridAvx2Of (const GridView& grid, const float* l, const float* r, int n, double& position, double& lastRead,
                   double step, float* left, float* right, int numSamples) noexcept
{
    switch (grid.width)
    {
        case 40: return runGridAvx2<40> (grid, l, r, n, position, lastRead, step, left, right, numSamples);
        case 48: return runGridAvx2<48> (grid, l, r, n, position, lastRead, step, left, right, numSamples);
        case 80: return runGridAvx2<80> (grid, l, r, n, position, lastRead, step, left, right, numSamples);
        default: return runGridAvx2<0> (grid, l, r, n, position, lastRead, step, left, right, numSamples);
    }
}
} // namespace

CleanReader::LayoutStore::LayoutStore() : storage (new float[(size_t) (layoutFloats + gridFloats) + 8])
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
    std::copy (other.aligned, other.aligned + layoutFloats + gridFloats, aligned);
    return *this;
}

CleanReader::CleanReader (sincread::Kernel k) : kernel (sincread::isAvailable (k) ? k : sincread::Kernel::sse2) {}

void CleanReader::reset() noexcept
{
    weightsFrac = -1.0;
    laidOutSpeed = heldSpeed = 0.0;
    gridStep = lastStep = 0.0;
}

int CleanReader::gridPhasesFor (double step) noexcept
{
    // A speed p / q within rounding of its double, q small enough for a grid to be worth it.
    const auto s = std::abs (step);
    if (! (s > 0.0 && s <= maxSpeed) || s == std::floor (s))
        return 0;
    for (int q = 2; q <= maxGridPhases; ++q)
    {
        const auto whole = s * q;
        if (std::abs (whole - std::round (whole)) <= 1.0e-9 * whole)
            return q;
    }
    return 0;
}

[[gnu::always_inline]] inline int CleanReader::gridRow (double frac, int& i) const noexcept
{
    return GridView { layout.data() + layoutFloats, gridPhases, gridWidth, gridFirst, gridOffset }.row (frac, i);
}

int CleanReader::gridPhasesOf (double step) noexcept
{
    const auto s = std::abs (step);
    if (s != testedStep)
    {
        testedStep = s;
        testedPhases = gridPhasesFor (s);
    }
    return testedPhases;
}

bool CleanReader::layOutGrid (double step, double frac) noexcept
{
    using namespace cleankernel;
    const auto q = gridPhasesOf (step);
    if (q == 0)
        return false;
    const auto speed = kernelSpeed (step);
    const auto reach = halfWidth * speed;
    const auto first = 1 - (int) std::ceil (reach);
    const auto last = (int) std::ceil (reach);
    const auto taps = last - first + 1;
    const auto lanes = (taps + 7) & ~7;
    if (q * lanes > gridFloats)
        return false;

    // Rows at the fractions this run meets, each made to sum to one as a laid-out row is.
    const auto at = frac * q;
    const auto offset = at - std::floor (at);
    auto* rows = layout.data() + layoutFloats;
    for (int j = 0; j < q; ++j)
    {
        auto* row = rows + (size_t) j * (size_t) lanes;
        const auto total = weighInto ((j + offset) / q, speed, first, taps, lanes, row);
        const auto scale = total > 1e-6f ? 1.0f / total : 0.0f;
        for (int lane = 0; lane < lanes; ++lane)
            row[lane] *= scale;
    }
    gridStep = std::abs (step);
    gridOffset = offset / q;
    gridPhases = q;
    gridWidth = lanes;
    gridFirst = first;
    return true;
}

bool CleanReader::layOut (double speed) noexcept
{
    using namespace cleankernel;
    laidOutSpeed = 0.0;
    // Every tap strictly within the kernel's reach at some fraction from 0 to 1.
    const auto reach = halfWidth * speed;
    const auto first = 1 - (int) std::ceil (reach);
    const auto last = (int) std::ceil (reach);
    const auto taps = last - first + 1;
    const auto lanes = (taps + 7) & ~7;
    const auto p = std::max (8, (int) std::ceil (phasesPerSample / speed));
    if (p * 2 * lanes > layoutFloats)
        return false;

    // Each phase's weights, made to sum to one: a line between two such rows sums to one as
    // well, so a laid-out read needs no sum of its own. Row j holds the weights at fraction j / p
    // and, after them, the steps to the weights at (j + 1) / p.
    auto* rows = layout.data();
    const auto normalised = [&] (int j, float* out)
    {
        const auto total = weighInto ((double) j / p, speed, first, taps, lanes, out);
        const auto scale = total > 1e-6f ? 1.0f / total : 0.0f;
        for (int lane = 0; lane < lanes; ++lane)
            out[lane] *= scale;
    };
    normalised (0, rows);
    for (int j = 0; j < p; ++j)
    {
        auto* row = rows + (size_t) j * 2 * (size_t) lanes;
        auto* next = j + 1 < p ? row + 2 * lanes : padL; // the weights at fraction 1 close the last row
        normalised (j + 1, next);
        for (int lane = 0; lane < lanes; ++lane)
            row[lanes + lane] = next[lane] - row[lane];
    }
    phases = p;
    layoutWidth = lanes;
    layoutFirst = first;
    laidOutSpeed = speed;
    return true;
}

float CleanReader::weighInto (double frac, double speed, int first, int taps, int width, float* out) noexcept
{
    using namespace cleankernel;
    const auto scale = segmentsPerSample / speed; // kernel segments per source sample

    // Distances in double, so table segment and position within it come out exact for any
    // position and speed; the lanes past the last tap go to the zero guard.
    const auto* cubic = cubics.data();
    const auto absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
    const auto scaled = _mm_set1_pd (scale);
    const auto four = _mm_set1_pd (4.0);
    const auto guard = _mm_set1_epi32 (segments);
    const auto lastTap = _mm_set1_epi32 (taps - 1);
    const auto fourInts = _mm_set1_epi32 (4);
    auto pos0 = _mm_add_pd (_mm_set1_pd ((double) first - frac), _mm_setr_pd (0.0, 1.0));
    auto pos1 = _mm_add_pd (_mm_set1_pd ((double) first - frac), _mm_setr_pd (2.0, 3.0));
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
        const auto off = _mm_or_si128 (_mm_cmpgt_epi32 (j, guard), _mm_cmpgt_epi32 (tapIndex, lastTap));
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
        _mm_store_ps (out + t, w);
        sum = _mm_add_ps (sum, w);

        pos0 = _mm_add_pd (pos0, four);
        pos1 = _mm_add_pd (pos1, four);
        tapIndex = _mm_add_epi32 (tapIndex, fourInts);
    }
    return horizontalSum (sum);
}

void CleanReader::weigh (double frac, double speed) noexcept
{
    // The taps strictly within the kernel's reach: at its ends it is zero.
    const auto reach = cleankernel::halfWidth * speed;
    firstTap = (int) std::floor (frac - reach) + 1;
    count = std::min ((int) std::ceil (frac + reach) - 1 - firstTap + 1, maxTaps);
    width = (count + 7) & ~7;
    const auto total = weighInto (frac, speed, firstTap, count, width, weights);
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
    auto i = (int) readIndex; // within range: readable () bounds it
    i -= (double) i > readIndex ? 1 : 0;
    const auto frac = readIndex - i;

    // Untransposed at equal rates on whole samples the read is the sample itself.
    const auto s = std::abs (step);
    if (s == 1.0 && frac == 0.0)
        return i >= 0 && i < n ? StereoValue { l[i], r[i] } : StereoValue { 0.0f, 0.0f };

    // On the grid of a gridded step. A held run off it (the step of the read before, from where
    // that read's step led) lays out its own. A step known to have no grid skips all this, so a
    // read at any other held speed pays two comparisons for the grid.
    auto gridIndex = i;
    auto gridPhase = -1;
    if (! (s == testedStep && testedPhases == 0))
    {
        const auto previousStep = lastStep, previousIndex = lastIndex;
        lastStep = s;
        lastIndex = readIndex;
        gridPhase = gridStep > 0.0 && s == gridStep ? gridRow (frac, gridIndex) : -1;
        if (gridPhase < 0 && s == previousStep && std::abs (std::abs (readIndex - previousIndex) - s) < 1.0e-6
            && layOutGrid (step, frac))
            gridPhase = gridRow (frac, gridIndex = i);
    }
    if (gridPhase >= 0)
    {
        const float *xl, *xr;
        tapsAt (l, r, n, gridIndex + gridFirst, gridWidth, padL, padR, xl, xr);
        const auto* weightsRow = layout.data() + layoutFloats + (size_t) gridPhase * (size_t) gridWidth;
        return dot<false> (kernel, stereo, weightsRow, nullptr, 0.0f, xl, xr, gridWidth);
    }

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
            weightsFrac = -1.0; // a laid-out read keeps no weights of its own
        }
        else
        {
            weigh (frac, speed);
        }
        heldSpeed = speed;
    }

    const float *xl, *xr;
    tapsAt (l, r, n, i + firstTap, width, padL, padR, xl, xr);

    if (laidOut)
    {
        const auto at = frac * phases;
        const auto phase = std::min ((int) at, phases - 1);
        const auto* row = layout.data() + (size_t) phase * 2 * (size_t) width;
        return dot<true> (kernel, stereo, row, row + width, (float) (at - phase), xl, xr, width);
    }
    const auto v = dot<false> (kernel, stereo, weights, nullptr, 0.0f, xl, xr, width);
    return { v.left * norm, v.right * norm };
}

int CleanReader::readPairs (const juce::AudioBuffer<float>& sample, double& position, double speed, float* left,
                            float* right, int numSamples) noexcept
{
    const auto n = sample.getNumSamples();
    if (numSamples < 2 || sample.getNumChannels() < 2 || ! readable (position) || kernelSpeed (speed) != weightsSpeed)
        return 0;
    auto i = (int) position;
    i -= (double) i > position ? 1 : 0;
    const auto frac = position - i;
    if (frac != weightsFrac || (std::abs (speed) == 1.0 && frac == 0.0))
        return 0;

    const auto apart = (int) speed;
    const auto low = std::min (0, apart), high = std::max (0, apart); // the pair's offsets
    const auto* l = sample.getReadPointer (0);
    const auto* r = sample.getReadPointer (1);
    const bool avx2 = kernel == sincread::Kernel::avx2;
    auto p = position;
    int k = 0;
    for (; k + 1 < numSamples; k += 2)
    {
        // Both reads where one read at a time would take them: the same positions to the last
        // bit, the same fraction, all taps within the sample.
        const auto next = p + speed;
        const auto first = i + firstTap;
        if (p - i != frac || next - (i + apart) != frac || first + low < 0 || first + high > n - width)
            break;
        const auto v = avx2 ? dotPairAvx2 (weights, l + first, r + first, apart, width)
                            : dotPairSse2 (weights, l + first, r + first, apart, width);
        left[k] = v.first.left * norm;
        right[k] = v.first.right * norm;
        left[k + 1] = v.second.left * norm;
        right[k + 1] = v.second.right * norm;
        p = next + speed;
        i += 2 * apart;
    }
    position = p;
    return k;
}

int CleanReader::readLaidOut (const juce::AudioBuffer<float>& sample, double& position, double speed, float* left,
                              float* right, int numSamples) noexcept
{
    const auto n = sample.getNumSamples();
    if (sample.getNumChannels() < 1 || kernelSpeed (speed) != laidOutSpeed || laidOutSpeed == 0.0)
        return 0;
    const bool stereo = sample.getNumChannels() > 1;
    const auto* l = sample.getReadPointer (0);
    const auto* r = sample.getReadPointer (stereo ? 1 : 0);
    const auto* rows = layout.data();
    auto p = position;
    int k = 0;
    for (; k < numSamples && readable (p); ++k)
    {
        auto i = (int) p;
        i -= (double) i > p ? 1 : 0;
        const auto frac = p - i;
        const auto first = i + layoutFirst;
        if (first < 0 || first > n - layoutWidth || (std::abs (speed) == 1.0 && frac == 0.0))
            break;
        const auto at = frac * phases;
        const auto phase = std::min ((int) at, phases - 1);
        const auto* row = rows + (size_t) phase * 2 * (size_t) layoutWidth;
        const auto v = dot<true> (kernel, stereo, row, row + layoutWidth, (float) (at - phase), l + first, r + first, layoutWidth);
        left[k] = v.left;
        right[k] = v.right;
        p += speed;
    }
    position = p;
    return k;
}

int CleanReader::readGrid (const juce::AudioBuffer<float>& sample, double& position, double step, float* left,
                           float* right, int numSamples) noexcept
{
    if (gridStep == 0.0 || std::abs (step) != gridStep || sample.getNumChannels() < 1)
        return 0;
    const auto n = sample.getNumSamples();
    const bool stereo = sample.getNumChannels() > 1;
    const auto* l = sample.getReadPointer (0);
    const auto* r = sample.getReadPointer (stereo ? 1 : 0);
    const GridView grid { layout.data() + layoutFloats, gridPhases, gridWidth, gridFirst, gridOffset };
    auto lastRead = lastIndex;
    const auto done = kernel == sincread::Kernel::avx2
                          ? runGridAvx2Of (grid, l, r, n, position, lastRead, step, left, right, numSamples)
                          : (stereo ? runGridSse2<true> : runGridSse2<false>) (grid, l, r, n, position, lastRead, step, left,
                                                                                 right, numSamples);
    if (done > 0)
    {
        lastStep = gridStep;
        lastIndex = lastRead;
    }
    return done;
}

void CleanReader::read (const juce::AudioBuffer<float>& sample, double& position, double speed, float* left,
                        float* right, int numSamples) noexcept
{
    // At a whole speed every read falls on the same fraction, so reads go in pairs under the
    // kept weights (the first read of a run weighs them); any other speed, once laid out, reads
    // from the layout in one run.
    // A step with a grid reads from it (the first reads of a run lay it out).
    const bool whole = speed == std::floor (speed) && std::abs (speed) <= maxSpeed;
    const bool gridded = ! whole && gridPhasesOf (speed) > 0;
    for (int k = 0; k < numSamples;)
    {
        const auto done = whole     ? readPairs (sample, position, speed, left + k, right + k, numSamples - k)
                          : gridded ? readGrid (sample, position, speed, left + k, right + k, numSamples - k)
                                    : readLaidOut (sample, position, speed, left + k, right + k, numSamples - k);
        if (done > 0)
        {
            k += done;
            continue;
        }
        const auto v = read (sample, position, speed);
        left[k] = v.left;
        right[k] = v.right;
        position += speed;
        ++k;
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
