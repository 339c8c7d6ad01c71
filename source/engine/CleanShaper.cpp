#include "engine/CleanShaper.h"

#include "dsp/KaiserWindow.h"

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

// Four running sums, so the compiler may keep them in one vector register.
template <int J>
float dot (const float* a, const std::array<float, (size_t) (2 * J)>& taps) noexcept
{
    static_assert ((2 * J) % 4 == 0);
    float sum[4] {};
    for (size_t i = 0; i < (size_t) (2 * J); i += 4)
        for (size_t k = 0; k < 4; ++k)
            sum[k] += a[i + k] * taps[i + k];
    return (sum[0] + sum[2]) + (sum[1] + sum[3]);
}

// One input at the lower rate in, two at the higher rate out, J inputs late.
template <int J>
void upsample (CleanShaperState::UpStage<J>& s, const std::array<float, (size_t) (2 * J)>& taps, float x, float out[2]) noexcept
{
    s.window[s.pos] = s.window[s.pos + 2 * J] = x;
    s.pos = s.pos + 1 == 2 * J ? 0 : s.pos + 1;
    const float* w = s.window + s.pos;
    out[0] = w[J - 1];
    out[1] = 2.0f * dot<J> (w, taps);
}

// Two inputs at the higher rate in, one at the lower rate out, J - 1 of its samples late.
template <int J>
float downsample (CleanShaperState::DownStage<J>& s, const std::array<float, (size_t) (2 * J)>& taps, const float in[2]) noexcept
{
    s.odd[s.pos] = s.odd[s.pos + 2 * J] = in[1];
    s.pos = s.pos + 1 == 2 * J ? 0 : s.pos + 1;
    s.even[s.evenPos] = in[0];
    s.evenPos = s.evenPos + 1 == J ? 0 : s.evenPos + 1;
    return 0.5f * s.even[s.evenPos] + dot<J> (s.odd + s.pos, taps);
}

// fx's drive then clip as one odd curve, with its antiderivative. Past the knee xc the clip
// holds the output at level, so the antiderivative grows by level per unit there.
struct Curve
{
    bool driveOn;
    double in, out, level, gain, knee, atKnee;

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
        atKnee = std::isfinite (knee) ? driveIntegral (knee) : 0.0;
    }

    double value (double x) const noexcept
    {
        const auto y = driveOn ? out * std::tanh (x * in) : x;
        return gain * std::clamp (y, -level, level);
    }

    // The antiderivative of the drive alone from 0 to m >= 0: out * log (cosh (in m)) / in.
    double driveIntegral (double m) const noexcept
    {
        if (! driveOn)
            return 0.5 * m * m;
        const auto y = m * in;
        constexpr double ln2 = 0.6931471805599453;
        const auto logCosh = y > 20.0 ? y - ln2 : y + std::log1p (std::exp (-2.0 * y)) - ln2;
        return out * logCosh / in;
    }

    double integral (double x) const noexcept
    {
        const auto a = std::abs (x);
        if (a <= knee)
            return gain * driveIntegral (a);
        return gain * (atKnee + level * (a - knee));
    }
};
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
    s.lastF = c.integral (s.lastX); // the settings may have moved since the last block
    auto shape = [&] (float v) noexcept
    {
        const auto x = (double) v;
        const auto f = c.integral (x);
        const auto d = x - s.lastX;
        // Where the step is too small for the difference quotient, the curve at the midpoint
        // is the same value to within rounding.
        const auto y = std::abs (d) > 1e-6 ? (f - s.lastF) / d : c.value (0.5 * (x + s.lastX));
        s.lastX = x;
        s.lastF = f;
        return (float) y;
    };
    for (int i = 0; i < n; ++i)
    {
        const auto x = std::isfinite (samples[i]) ? samples[i] : 0.0f; // one bad sample must not poison the filters
        float twice[2], twiceBack[2];
        upsample (s.upOuter, outerTaps, x, twice);
        for (int h = 0; h < 2; ++h)
        {
            float four[2], fourBack[2];
            upsample (s.upMiddle, middleTaps, twice[h], four);
            for (int q = 0; q < 2; ++q)
            {
                float eight[2];
                upsample (s.upInner, innerTaps, four[q], eight);
                eight[0] = shape (eight[0]);
                eight[1] = shape (eight[1]);
                fourBack[q] = downsample (s.downInner, innerTaps, eight);
            }
            twiceBack[h] = downsample (s.downMiddle, middleTaps, fourBack);
        }
        samples[i] = downsample (s.downOuter, outerTaps, twiceBack);
    }
}
