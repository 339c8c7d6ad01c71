#pragma once

#include "engine/FXState.h"
#include "params/LiveParams.h"

#include <algorithm>
#include <cmath>

// tanh through one double-precision exponential. The C library's float tanh costs several times
// as much, and with ten driven stereo layers it dominated the whole render; this agrees with it
// within one float rounding.
inline float fastTanh (float x) noexcept
{
    const auto v = (double) x;
    const auto a = std::min (std::abs (v), 20.0); // tanh (20) is 1 in float
    if (a < 1e-3) // where e - 1 below would lose the input's own precision; error below 1e-13
        return (float) (v - v * v * v / 3.0);
    const auto e = std::exp (2.0 * a);
    const auto t = (float) ((e - 1.0) / (e + 1.0));
    return x < 0.0f ? -t : t;
}

// A slot's effect chain for one block or one offline render: high-pass, low-pass, low shelf,
// mid peak, high shelf, drive, clip, in that order. Each stage runs only when its setting
// moves away from neutral. The filter memories of a hit live in its FXState. Any thread: the
// audio thread for live blocks, the message thread for offline renders; nothing allocates.
struct SlotFX
{
    // What the stages are designed from, in the parameters' own units (Hz, dB, percent).
    struct Settings
    {
        float hp, lp, lo, mid, hi, drive, clip;
    };

    enum Stage { highPass, lowPass, lowShelf, midPeak, highShelf, numStages };
    enum Coef { b0, b1, b2, a1, a2, numCoefs };

    float coef[numStages][numCoefs];
    bool hpOn, lpOn, lowOn, midOn, highOn, driveOn, clipOn;
    float driveIn, driveOut, clipLevel, clipGain;

    SlotFX() { reset(); }

    // The neutral state: every stage passes its input, every flag off.
    void reset();

    // Reads the slot's filter, EQ, drive and clip settings and designs the stages for sampleRate.
    // gainLinear is the slot's gain, which the drive stage compensates; a soft note may close
    // the low-pass by some octaves.
    void prepare (const LiveParams&, int slot, double sampleRate, float gainLinear, float lowPassOctavesDown = 0.0f);
    // The same from settings given (the clean engine's gliding ones).
    void prepare (const Settings&, double sampleRate, float gainLinear);
    // The slot's settings as prepare reads them, the low-pass closed by a soft note's octaves.
    static Settings settingsOf (const LiveParams&, int slot, float lowPassOctavesDown = 0.0f);

    // False when every stage passes its input: process would return x unchanged.
    bool anyStageOn() const noexcept { return hpOn || lpOn || lowOn || midOn || highOn || driveOn || clipOn; }

    float process (FXState& state, int channel, float x) const noexcept
    {
        const bool on[numStages] { hpOn, lpOn, lowOn, midOn, highOn };
        for (int s = 0; s < numStages; ++s)
        {
            if (! on[s])
                continue;
            const auto* c = coef[s];
            auto& m = state.mem[s][channel];
            const float y = c[b0] * x + c[b1] * m.x1 + c[b2] * m.x2 - c[a1] * m.y1 - c[a2] * m.y2;
            m.x2 = m.x1;
            m.x1 = x;
            m.y2 = m.y1;
            m.y1 = y;
            x = y;
        }
        if (driveOn)
            x = fastTanh (x * driveIn) * driveOut;
        if (clipOn)
            x = (x < -clipLevel ? -clipLevel : (x > clipLevel ? clipLevel : x)) * clipGain;
        return x;
    }
};
