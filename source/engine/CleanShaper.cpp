#include "engine/CleanShaper.h"

#include "dsp/KaiserWindow.h"
#include "engine/SampleReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace
{
// The odd taps of a Kaiser-windowed half-band low-pass with 2 * J of them, ordered to meet a
// window of inputs oldest first, scaled so the odd taps sum to exactly one half: DC passes at
// unity through every stage and the even phase (the centre tap, one half) needs no multiply.
template <int J>
std::array<float, (size_t) (2 * J)> halfBandOddTaps (double beta)
{
    constexpr double pi = 3.141592653589793;
    const double m = 2 * J - 1;
    std::array<double, (size_t) (2 * J)> taps {};
    double sum = 0;
    for (int i = 0; i < 2 * J; ++i)
    {
        const double k = 2 * J - 1 - 2 * i; // the tap's distance from the centre, odd
        const double r = k / (m + 1);
        const double window = kaiser::unscaled (beta, r) / kaiser::besselI0 (beta);
        taps[(size_t) i] = std::sin (pi * k / 2) / (pi * k) * window;
        sum += taps[(size_t) i];
    }
    std::array<float, (size_t) (2 * J)> out {};
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (float) (taps[i] * 0.5 / sum);
    return out;
}

// Built once at load, never on the audio thread.
const auto outerTaps = halfBandOddTaps<cleanShaperOuterTaps> (10.0);
const auto middleTaps = halfBandOddTaps<cleanShaperMiddleTaps> (10.0);
const auto innerTaps = halfBandOddTaps<cleanShaperInnerTaps> (10.0);

#define CLEAN_INLINE inline __attribute__ ((always_inline))

// Eight floats in one register where the processor has AVX2, four where it has SSE2 alone: the
// same code serves both, compiled once for each width. These helpers are always inlined, so the
// vector types never cross a call and the note on their calling convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
template <int W>
struct Lanes;
template <>
struct Lanes<8>
{
    typedef float V __attribute__ ((vector_size (32)));
};
template <>
struct Lanes<4>
{
    typedef float V __attribute__ ((vector_size (16)));
};
template <typename V>
constexpr int lanesOf = (int) (sizeof (V) / sizeof (float));

template <typename V>
CLEAN_INLINE V load (const float* p) noexcept
{
    V v;
    __builtin_memcpy (&v, p, sizeof v);
    return v;
}

template <typename V>
CLEAN_INLINE void store (float* p, V v) noexcept
{
    __builtin_memcpy (p, &v, sizeof v);
}

template <typename V>
CLEAN_INLINE V splat (float x) noexcept
{
    V v;
    for (int i = 0; i < lanesOf<V>; ++i)
        v[i] = x;
    return v;
}

template <typename V, typename I>
CLEAN_INLINE V select (I m, V a, V b) noexcept { return m ? a : b; }
template <typename V>
CLEAN_INLINE V vmin (V a, V b) noexcept { return a < b ? a : b; }
template <typename V>
CLEAN_INLINE V vmax (V a, V b) noexcept { return a > b ? a : b; }
template <typename V>
CLEAN_INLINE V vabs (V a) noexcept { return (V) ((decltype (a < a)) a & 0x7fffffff); }

constexpr int run = 32;   // input samples a block is taken in
constexpr int group = 32; // outputs a filter pass makes together at most: four registers of eight

// out[n] = scale * sum of taps[i] * in[n + i] for n below m, rounded up to a whole group: the
// caller's buffers reach that far, zeros past the end. Eight sums at once, so no chain of
// multiply-adds waits on the one before it.
template <typename V, int N>
CLEAN_INLINE void fir (const std::array<float, (size_t) N>& taps, const float* in, int m, float scale, float* out) noexcept
{
    static_assert (N % 2 == 0);
    constexpr int w = lanesOf<V>;
    for (int n = 0; n < m; n += 4 * w)
    {
        V a[8] {};
#pragma GCC unroll 64
        for (int i = 0; i < N; i += 2)
        {
            const auto t0 = splat<V> (taps[(size_t) i]), t1 = splat<V> (taps[(size_t) i + 1]);
            for (int b = 0; b < 4; ++b)
            {
                a[b] += t0 * load<V> (in + n + w * b + i);
                a[4 + b] += t1 * load<V> (in + n + w * b + i + 1);
            }
        }
        for (int b = 0; b < 4; ++b)
            store (out + n + w * b, (a[b] + a[4 + b]) * scale);
    }
}

constexpr int roundUp (int m) noexcept { return (m + group - 1) / group * group; }

// Copies the last h values of a run of m (after h of history) back into the history.
template <size_t H>
CLEAN_INLINE void keepLast (float (&history)[H], const float* joined, int m) noexcept
{
    std::copy (joined + m, joined + m + (int) H, history);
}

// m inputs at the lower rate in, 2 m at the higher rate out, J inputs late: the even phase is the
// input itself, the odd phase the half-band's odd taps.
template <typename V, int J, int maxM>
CLEAN_INLINE void upsample (CleanShaperState::UpStage<J>& s, const std::array<float, (size_t) (2 * J)>& taps,
                            const float* in, int m, float* out) noexcept
{
    constexpr int h = 2 * J - 1;
    alignas (32) float joined[(size_t) (h + roundUp (maxM))];
    alignas (32) float odd[(size_t) roundUp (maxM)];
    std::copy (s.history, s.history + h, joined);
    std::copy (in, in + m, joined + h);
    std::fill (joined + h + m, joined + h + roundUp (m), 0.0f);
    fir<V, 2 * J> (taps, joined, m, 2.0f, odd);
    constexpr int w = lanesOf<V>;
    int n = 0;
    for (; n + w <= m; n += w)
    {
        const auto e = load<V> (joined + n + J - 1), o = load<V> (odd + n);
        if constexpr (w == 8)
        {
            store (out + 2 * n, __builtin_shufflevector (e, o, 0, 8, 1, 9, 2, 10, 3, 11));
            store (out + 2 * n + 8, __builtin_shufflevector (e, o, 4, 12, 5, 13, 6, 14, 7, 15));
        }
        else
        {
            store (out + 2 * n, __builtin_shufflevector (e, o, 0, 4, 1, 5));
            store (out + 2 * n + 4, __builtin_shufflevector (e, o, 2, 6, 3, 7));
        }
    }
    for (; n < m; ++n)
    {
        out[2 * n] = joined[n + J - 1];
        out[2 * n + 1] = odd[n];
    }
    keepLast (s.history, joined, m);
}

// 2 m inputs at the higher rate in, m at the lower rate out, J - 1 of them late.
template <typename V, int J, int maxM>
CLEAN_INLINE void downsample (CleanShaperState::DownStage<J>& s, const std::array<float, (size_t) (2 * J)>& taps,
                              const float* in, int m, float* out) noexcept
{
    constexpr int h = 2 * J - 1, e = J - 1;
    alignas (32) float odd[(size_t) (h + roundUp (maxM))];
    alignas (32) float even[(size_t) (e + roundUp (maxM))];
    std::copy (s.odd, s.odd + h, odd);
    std::copy (s.even, s.even + e, even);
    constexpr int w = lanesOf<V>;
    int n = 0;
    for (; n + w <= m; n += w)
    {
        const auto a = load<V> (in + 2 * n), b = load<V> (in + 2 * n + w);
        if constexpr (w == 8)
        {
            store (even + e + n, __builtin_shufflevector (a, b, 0, 2, 4, 6, 8, 10, 12, 14));
            store (odd + h + n, __builtin_shufflevector (a, b, 1, 3, 5, 7, 9, 11, 13, 15));
        }
        else
        {
            store (even + e + n, __builtin_shufflevector (a, b, 0, 2, 4, 6));
            store (odd + h + n, __builtin_shufflevector (a, b, 1, 3, 5, 7));
        }
    }
    for (; n < m; ++n)
    {
        even[e + n] = in[2 * n];
        odd[h + n] = in[2 * n + 1];
    }
    std::fill (odd + h + m, odd + h + roundUp (m), 0.0f);
    std::fill (even + e + m, even + e + roundUp (m), 0.0f);
    fir<V, 2 * J> (taps, odd, m, 1.0f, out);
    for (n = 0; n < m; n += w)
        store (out + n, load<V> (out + n) + 0.5f * load<V> (even + n));
    keepLast (s.odd, odd, m);
    keepLast (s.even, even, m);
}

// fx's drive then clip as one odd curve in double, and the knee past which the clip holds the
// output at level.
struct Curve
{
    bool driveOn;
    double in, out, level, gain, knee;

    explicit Curve (const SlotFX& fx)
        : driveOn (fx.driveOn),
          in (fx.driveOn ? fx.driveIn : 1.0),
          out (fx.driveOn ? fx.driveOut : 1.0),
          level (fx.clipOn ? fx.clipLevel : std::numeric_limits<double>::infinity()),
          gain (fx.clipOn ? fx.clipGain : 1.0)
    {
        if (! fx.clipOn)
            knee = std::numeric_limits<double>::infinity();
        else if (! driveOn)
            knee = level;
        else
            knee = level < out ? std::atanh (level / out) / in : std::numeric_limits<double>::infinity();
    }

    double value (double x) const noexcept
    {
        const auto y = driveOn ? out * std::tanh (x * in) : x;
        return gain * std::clamp (y, -level, level);
    }
};

// The curve's antiderivative step, y = (F (x1) - F (x0)) / (x1 - x0), in float. Written as it
// stands it loses every digit where x1 and x0 are close, as they mostly are at eight times the
// rate; so the difference of F is formed directly. F is even, so with a = |x| and a' = min (a,
// knee) the difference is the drive's part, the mean of out * tanh (in a) over [a0', a1'] times
// (a1' - a0'), plus level * (max (a1, knee) - max (a0, knee)). With e = exp (-2 in a') and
// D = in (a1' - a0'), the drive's mean is out * q where
//   q = 1 + log1p (u) / D,  u = (e1 - e0) / (1 + e0),
// and log1p (u) / u, e0 expm1 (-2 D) / D and the ratios of the parts to x1 - x0 are each formed
// without cancelling: D small takes expm1 (-2 D) / D from its series, log1p (u) / u comes from
// the series of atanh (u / (2 + u)), and x1 = x0 takes the curve at x1 itself.
struct CurveF
{
    float in, out, level, gain, knee;
    float flat; // where the drive's tanh reaches 1 in float, or the knee if that comes first
    float gentle; // below this (and the knee) the drive's mean comes from its series (see shapeRun)
};

// exp (v) for v at most 0, within two float roundings; below -87 it is the smallest it can be.
template <typename V>
CLEAN_INLINE V expNonPositive (V v) noexcept
{
    using I = decltype (v < v);
    v = vmax (v, splat<V> (-87.0f));
    const auto fx = v * 1.44269504f;
    const auto n = __builtin_convertvector (fx - 0.5f, I); // towards zero: the nearest whole number below 0
    const auto nf = __builtin_convertvector (n, V);
    const auto r = (v - nf * 0.693145752f) - nf * 1.42860677e-6f;
    auto p = splat<V> (1.0f / 5040.0f);
    p = p * r + 1.0f / 720.0f;
    p = p * r + 1.0f / 120.0f;
    p = p * r + 1.0f / 24.0f;
    p = p * r + 1.0f / 6.0f;
    p = p * r + 0.5f;
    p = p * r + 1.0f;
    p = p * r + 1.0f;
    return p * (V) ((n + 127) << 23);
}

// Whether every lane of a comparison holds.
template <typename I>
CLEAN_INLINE bool allOf (I m) noexcept
{
    long long w[sizeof (I) / 8];
    __builtin_memcpy (w, &m, sizeof w);
    long long all = -1;
    for (const auto v : w)
        all &= v;
    return all == -1;
}

// x holds the previous input and then n inputs, e (when drive is on) exp (-2 in min (a, flat))
// for each; y gets n outputs. Past flat the drive's tanh is 1 in float (or the clip holds), so
// where a whole register's inputs lie beyond it the drive's mean is out and the series are not
// needed.
template <typename V, bool driveOn>
CLEAN_INLINE void shapeRun (const CurveF& c, const float* x, const float* e, int n, float* y) noexcept
{
    const auto knee = splat<V> (c.knee);
    const auto one = splat<V> (1.0f);
    for (int k = 0; k < n; k += lanesOf<V>)
    {
        const auto x0 = load<V> (x + k), x1 = load<V> (x + k + 1);
        const auto a0 = vabs (x0), a1 = vabs (x1);
        if constexpr (driveOn)
        {
            // Where the drive's input stays small (|u| = in |x| under 0.3, under the knee), the
            // mean of tanh over [u0, u1] is the difference quotient of log cosh's series,
            // u^2 / 2 - u^4 / 12 + u^6 / 45 - 17 u^8 / 2520 + 31 u^10 / 14175 (the next term is
            // 1e-8 of the first): with p = u0 + u1, s = u0^2 + u1^2 and q = u0 u1 each power's
            // quotient is p times a polynomial in s and q^2, and nothing divides.
            if (allOf (vmax (a0, a1) < c.gentle))
            {
                const auto u0 = c.in * x0, u1 = c.in * x1;
                const auto p = u0 + u1, q = u0 * u1, s2 = u0 * u0 + u1 * u1;
                const auto qq = q * q, ss = s2 * s2;
                const auto s4 = ss - 2.0f * qq; // u0^4 + u1^4
                const auto series = 0.5f - s2 * (1.0f / 12.0f) + (ss - qq) * (1.0f / 45.0f) - s2 * s4 * (17.0f / 2520.0f)
                                    + (s4 * s4 + qq * ss - 3.0f * qq * qq) * (31.0f / 14175.0f);
                store (y + k, (c.gain * c.out) * (p * series));
                continue;
            }
        }
        const auto b0 = vmin (a0, knee), b1 = vmin (a1, knee);
        const auto d = x1 - x0;
        const auto same = vabs (d) < 1e-30f;
        const auto dSafe = select (same, one, d);
        const auto sign = select (x1 < 0.0f, -one, one);
        const auto below = a1 < knee;

        V mean, invD;
        if constexpr (driveOn)
        {
            if (allOf ((a0 >= c.flat) & (a1 >= c.flat)))
            {
                mean = splat<V> (c.out);
                invD = 1.0f / dSafe;
            }
            else
            {
                const auto e0 = load<V> (e + k), e1 = load<V> (e + k + 1);
                const auto dd = c.in * (b1 - b0);
                const auto small = vabs (dd) < 0.05f;
                const auto z = -2.0f * dd;
                auto series = splat<V> (1.0f / 720.0f); // expm1 (z) / z
                series = series * z + 1.0f / 120.0f;
                series = series * z + 1.0f / 24.0f;
                series = series * z + 1.0f / 6.0f;
                series = series * z + 0.5f;
                series = series * z + 1.0f;
                // One division for 1 / (1 + e0) and 1 / d, one for 1 / D and 1 / (2 + u).
                const auto both = 1.0f / ((1.0f + e0) * dSafe);
                const auto t = dSafe * both;
                invD = (1.0f + e0) * both;
                const auto uOverD = -2.0f * e0 * series * t;
                const auto u = select (small, uOverD * dd, (e1 - e0) * t);
                const auto ddSafe = select (small, one, dd);
                const auto twoU = 2.0f + u;
                const auto pair = 1.0f / (ddSafe * twoU);
                const auto r = select (small, uOverD, u * twoU * pair);
                const auto inv = ddSafe * pair;
                const auto sr = u * inv;
                const auto w = sr * sr; // at most 1/9
                auto l = splat<V> (1.0f / 15.0f);
                l = l * w + 1.0f / 13.0f;
                l = l * w + 1.0f / 11.0f;
                l = l * w + 1.0f / 9.0f;
                l = l * w + 1.0f / 7.0f;
                l = l * w + 1.0f / 5.0f;
                l = l * w + 1.0f / 3.0f;
                l = l * w + 1.0f;
                mean = c.out * (1.0f + 2.0f * inv * l * r);
            }
        }
        else
        {
            mean = 0.5f * (b0 + b1);
            invD = 1.0f / dSafe;
        }
        const auto driveShare = select (same, select (below, sign, V {}), (b1 - b0) * invD);
        const auto clipShare = select (same, select (below, V {}, sign), (vmax (a1, knee) - vmax (a0, knee)) * invD);
        store (y + k, c.gain * (mean * driveShare + c.level * clipShare));
    }
}

// Silent input for this long leaves every stage's memory all zeros: together they reach about
// 110 input samples back.
constexpr int quietSpan = CleanShaper::memorySamples;

template <typename V, bool driveOn>
CLEAN_INLINE void processRuns (CleanShaperState& s, const CurveF& c, float* samples, int n) noexcept
{
    for (int start = 0; start < n; start += run)
    {
        const auto m = std::min (run, n - start);
        auto* x = samples + start;
        int zeros = 0;
        for (int i = 0; i < m; ++i)
        {
            x[i] = std::isfinite (x[i]) ? x[i] : 0.0f; // one bad sample must not poison the filters
            zeros = x[i] == 0.0f ? zeros + 1 : 0;
        }
        if (zeros == m && s.quietRun >= quietSpan)
        {
            std::fill (x, x + m, 0.0f);
            continue;
        }
        s.quietRun = zeros == m ? std::min (s.quietRun + m, quietSpan) : zeros;

        alignas (32) float twice[2 * run], four[4 * run], eight[roundUp (8 * run) + 8 + cleanShaperPad], out[roundUp (run)];
        upsample<V, cleanShaperOuterTaps, run> (s.upOuter, outerTaps, x, m, twice);
        upsample<V, cleanShaperMiddleTaps, 2 * run> (s.upMiddle, middleTaps, twice, 2 * m, four);

        // The curve's inputs after the previous one, and (for the drive) their exponentials.
        alignas (32) float high[roundUp (8 * run) + 8], e[roundUp (8 * run) + 8];
        high[0] = s.lastX;
        upsample<V, cleanShaperInnerTaps, 4 * run> (s.upInner, innerTaps, four, 4 * m, high + 1);
        const auto h = 8 * m;
        std::fill (high + 1 + h, high + roundUp (h) + 8, 0.0f);
        for (int k = 0; k <= h; k += lanesOf<V>)
            store (high + k, vmin (vmax (load<V> (high + k), splat<V> (-1.0e6f)), splat<V> (1.0e6f))); // far past any knee
        if constexpr (driveOn)
        {
            const auto flat = splat<V> (c.flat);
            const auto atFlat = expNonPositive (-2.0f * c.in * flat);
            for (int k = 0; k <= h; k += lanesOf<V>)
            {
                const auto a = vabs (load<V> (high + k));
                store (e + k, allOf (a >= flat) ? atFlat : expNonPositive (-2.0f * c.in * vmin (a, flat)));
            }
        }
        s.lastX = high[h];
        shapeRun<V, driveOn> (c, high, e, h, eight + cleanShaperPad);
        std::copy (s.pad, s.pad + cleanShaperPad, eight);
        std::copy (eight + h, eight + h + cleanShaperPad, s.pad);

        downsample<V, cleanShaperInnerTaps, 4 * run> (s.downInner, innerTaps, eight, 4 * m, four);
        downsample<V, cleanShaperMiddleTaps, 2 * run> (s.downMiddle, middleTaps, four, 2 * m, twice);
        downsample<V, cleanShaperOuterTaps, run> (s.downOuter, outerTaps, twice, m, out);
        std::copy (out, out + m, x);
    }
}

void processPlain (CleanShaperState& s, const CurveF& c, bool driveOn, float* samples, int n) noexcept
{
    using V = Lanes<4>::V;
    driveOn ? processRuns<V, true> (s, c, samples, n) : processRuns<V, false> (s, c, samples, n);
}

__attribute__ ((target ("avx2,fma"))) void processAvx2 (CleanShaperState& s, const CurveF& c, bool driveOn, float* samples,
                                                        int n) noexcept
{
    using V = Lanes<8>::V;
    driveOn ? processRuns<V, true> (s, c, samples, n) : processRuns<V, false> (s, c, samples, n);
}
} // namespace

void CleanShaperState::reset() noexcept
{
    *this = CleanShaperState {};
}

double CleanShaper::curve (const SlotFX& fx, double x) noexcept
{
    return Curve (fx).value (x);
}

void CleanShaper::process (CleanShaperState& s, const SlotFX& fx, float* samples, int n) noexcept
{
    const Curve c (fx);
    const auto knee = std::isfinite (c.knee) ? (float) c.knee : std::numeric_limits<float>::max();
    const auto flat = fx.driveOn ? std::min (knee, 9.0f / (float) c.in) : knee; // tanh (9) is 1 - 3e-8
    const auto gentle = fx.driveOn ? std::min (knee, 0.3f / (float) c.in) : 0.0f;
    const CurveF f { (float) c.in, (float) c.out, fx.clipOn ? (float) c.level : 0.0f, (float) c.gain, knee, flat, gentle };
    (sincread::isAvailable (sincread::Kernel::avx2) ? processAvx2 : processPlain) (s, f, fx.driveOn, samples, n);
}
