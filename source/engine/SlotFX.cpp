/*
 * Turns a slot's settings into what its effect chain runs on: normalised coefficients for five
 * filter stages and gains for drive and clip. Parameters are gathered into a Settings first, so
 * live values and values given directly go through the same prepare. Each stage has its own flag,
 * and a stage that is off keeps its old coefficients, so the flag has to be checked before they
 * are used.
 */
#include "engine/SlotFX.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;

struct Biquad
{
    double b0, b1, b2, a0, a1, a2;
};

// Dividing by a0 here lets the filter run with an implied a0 of 1; the designs stay in double
// until this rounding to float.
void store (float* dest, const Biquad& q)
{
    dest[SlotFX::b0] = (float) (q.b0 / q.a0);
    dest[SlotFX::b1] = (float) (q.b1 / q.a0);
    dest[SlotFX::b2] = (float) (q.b2 / q.a0);
    dest[SlotFX::a1] = (float) (q.a1 / q.a0);
    dest[SlotFX::a2] = (float) (q.a2 / q.a0);
}

// Standard audio-EQ-cookbook designs; every stage frequency is kept below 0.45 of the rate.
struct Angle
{
    double sinW, cosW;
    Angle (double hz, double rate)
    {
        // The cap holds w at 0.9 pi or less, so for a positive frequency sinW, and every alpha
        // derived from it, stays positive.
        const auto w = twoPi * std::min (0.45 * rate, hz) / rate;
        sinW = std::sin (w);
        cosW = std::cos (w);
    }
};

Biquad highPassDesign (double hz, double rate)
{
    const Angle w (hz, rate);
    // Alpha is sinW / (2Q), so dividing by the root of 2 means Q = 0.707, the flat Butterworth
    // response.
    const auto alpha = w.sinW / 1.41421356;
    return { (1 + w.cosW) / 2, -(1 + w.cosW), (1 + w.cosW) / 2, 1 + alpha, -2 * w.cosW, 1 - alpha };
}

Biquad lowPassDesign (double hz, double rate)
{
    const Angle w (hz, rate);
    const auto alpha = w.sinW / 1.41421356;
    return { (1 - w.cosW) / 2, 1 - w.cosW, (1 - w.cosW) / 2, 1 + alpha, -2 * w.cosW, 1 - alpha };
}

Biquad shelfDesign (double hz, double rate, double dB, bool high)
{
    const Angle w (hz, rate);
    // A is the square root of the linear gain, because the shelf applies it twice: +12 dB gives A
    // near 2 and a plateau gain near 4.
    const auto A = std::pow (10.0, dB / 40.0);
    const auto alpha = (w.sinW / 2) * 1.4142135623730951;
    const auto r = 2 * std::sqrt (A) * alpha;
    const auto c = high ? -w.cosW : w.cosW; // a high shelf mirrors the low shelf around Nyquist/2
    const auto sign = high ? -1.0 : 1.0;
    return { A * ((A + 1) - (A - 1) * c + r),
             sign * 2 * A * ((A - 1) - (A + 1) * c),
             A * ((A + 1) - (A - 1) * c - r),
             (A + 1) + (A - 1) * c + r,
             sign * -2 * ((A - 1) + (A + 1) * c),
             (A + 1) + (A - 1) * c - r };
}

Biquad peakDesign (double hz, double rate, double dB)
{
    const Angle w (hz, rate);
    const auto A = std::pow (10.0, dB / 40.0);
    const auto alpha = w.sinW / 1.8;
    return { 1 + alpha * A, -2 * w.cosW, 1 - alpha * A, 1 + alpha / A, -2 * w.cosW, 1 - alpha / A };
}
} // namespace

// Leaves each stage passing its input unchanged, with every flag off and unity gains.
void SlotFX::reset()
{
    for (auto& stage : coef)
    {
        stage[b0] = 1.0f;
        stage[b1] = stage[b2] = stage[a1] = stage[a2] = 0.0f;
    }
    hpOn = lpOn = lowOn = midOn = highOn = driveOn = clipOn = false;
    driveIn = driveOut = clipLevel = clipGain = 1.0f;
}

SlotFX::Settings SlotFX::settingsOf (const LiveParams& params, int slot, float lowPassOctavesDown)
{
    auto lp = params.get (SlotKey::lp, slot);
    // The shift can switch the filter on: 20000 lowered by one octave is 10000, under the
    // threshold prepare tests.
    if (lowPassOctavesDown > 0.0f)
        lp = std::max (20.0f, lp * std::exp2 (-lowPassOctavesDown));
    return { params.get (SlotKey::hp, slot), lp, params.get (SlotKey::eqlo, slot), params.get (SlotKey::eqmid, slot),
             params.get (SlotKey::eqhi, slot), params.get (SlotKey::drive, slot), params.get (SlotKey::clip, slot) };
}

void SlotFX::prepare (const LiveParams& params, int slot, double rate, float gainLinear, float lowPassOctavesDown)
{
    prepare (settingsOf (params, slot, lowPassOctavesDown), rate, gainLinear);
}

void SlotFX::prepare (const Settings& s, double rate, float gainLinear)
{
    // Unpacked by position, so this order must match the members of Settings and the list
    // settingsOf returns.
    const auto [hp, lp, lo, mid, hi, drive, clip] = s;

    if ((hpOn = hp > 21.0f))
        store (coef[highPass], highPassDesign (hp, rate));
    if ((lpOn = lp < 19000.0f))
        store (coef[lowPass], lowPassDesign (lp, rate));
    if ((lowOn = std::abs (lo) > 0.1f))
        store (coef[lowShelf], shelfDesign (120.0, rate, lo, false));
    if ((midOn = std::abs (mid) > 0.1f))
        store (coef[midPeak], peakDesign (800.0, rate, mid));
    if ((highOn = std::abs (hi) > 0.1f))
        store (coef[highShelf], shelfDesign (4000.0, rate, hi, true));

    if ((driveOn = drive > 0.5f))
    {
        // Drive 10 gives 2.5; at a gain of 1, driveOut is then 1 / tanh (2.5), about 1.014, which
        // brings a tanh of that level back to 1.
        driveIn = 1.0f + 0.15f * drive;
        driveOut = 1.0f / std::tanh (gainLinear * driveIn);
    }
    if ((clipOn = clip > 0.5f))
    {
        // Clip 50 gives a level of 0.55 and a gain of about 1.82; clip 100 stops at 0.1, so the
        // division stays finite.
        clipLevel = 1.0f + clip * 0.01f * -0.9f;
        clipGain = 1.0f / clipLevel;
    }
}
