#pragma once

#include "engine/CleanShaper.h"
#include "engine/Glide.h"

#include <algorithm>
#include <array>
#include <cmath>

// What one slot's hits add up to in a stretch of a block, before the clean engine's drive and
// clip: each channel's sum of the hits' sound before the level each carries past the curve (its
// envelope, mix and velocity), and one level per sample, the loudest hit's, the others' sound
// scaled to it. A lone hit is held exactly (its level, its sound); only where a fading tail
// overlaps the next hit is the quieter one's sound scaled. Plain data of fixed size. Any thread,
// one at a time (the audio thread for live blocks).
struct SlotSum
{
    static constexpr int capacity = 1024;

    std::array<float, capacity> left, right, level;

    // Any thread: nothing in the first n samples.
    void clear (int n) noexcept
    {
        std::fill (left.begin(), left.begin() + n, 0.0f);
        std::fill (right.begin(), right.begin() + n, 0.0f);
        std::fill (level.begin(), level.begin() + n, 0.0f);
    }

    // Any thread: a hit's sound (l, r) at sample j, carrying `factor` past the curve.
    void add (int j, float l, float r, float factor) noexcept
    {
        auto& at = level[(size_t) j];
        auto& held = left[(size_t) j];
        auto& heldRight = right[(size_t) j];
        if (at == 0.0f) // the first sound here (or all before carried nothing): held as it is
        {
            at = factor;
            held = l;
            heldRight = r;
        }
        else if (factor != 0.0f)
            mixIn (at, factor, held, l, &heldRight, r);
    }
    // Any thread: the same for a mono slot, on the left channel alone.
    void add (int j, float m, float factor) noexcept
    {
        auto& at = level[(size_t) j];
        auto& held = left[(size_t) j];
        if (at == 0.0f)
        {
            at = factor;
            held = m;
        }
        else if (factor != 0.0f)
            mixIn (at, factor, held, m, nullptr, 0.0f);
    }

    // A writer for the first sound into a cleared sum, which holds it as it is (as add would,
    // without looking at what is there). Any thread, as the sum.
    struct First
    {
        SlotSum& sum;

        void add (int j, float l, float r, float factor) noexcept
        {
            sum.level[(size_t) j] = factor;
            sum.left[(size_t) j] = l;
            sum.right[(size_t) j] = r;
        }
        void add (int j, float m, float factor) noexcept
        {
            sum.level[(size_t) j] = factor;
            sum.left[(size_t) j] = m;
        }
    };

private:
    // A second sound where one is held: the louder one's level stays, the other's sound scaled to it.
    static void mixIn (float& at, float factor, float& held, float l, float* heldRight, float r) noexcept
    {
        if (std::abs (factor) > std::abs (at)) // louder: the sound so far scales down to it
        {
            const auto k = at / factor;
            at = factor;
            held = held * k + l;
            if (heldRight != nullptr)
                *heldRight = *heldRight * k + r;
        }
        else
        {
            const auto k = factor / at;
            held += l * k;
            if (heldRight != nullptr)
                *heldRight += r * k;
        }
    }
};

// The clean engine's drive and clip for one slot: its hits' sum (a SlotSum) shaped through a
// CleanShaper while the slot's DRIVE or CLIP is on, else held back by the same whole number of
// samples, so driven and undriven layers stay aligned and the engine's latency never moves with
// a knob; the level each sample carries comes after the curve, held back as long. DRIVE and CLIP
// glide as the rest of the chain does; switching them on or off crossfades between the two roads
// over a glide's time, the shaper first fed the sound it missed so it starts as if it had run
// all along, and still shaping by the last curve that was on while the shaped road fades out.
// Plain data of fixed size; nothing allocates. Any thread, one at a time (the audio thread for
// live blocks, the message thread for offline renders).
struct SlotDriveStage
{
    // Samples the output lags the sum by, shaped or not.
    static constexpr int latency = CleanShaper::latency;

    // Any thread: silence everywhere, the settings to be taken at once.
    void reset() noexcept { *this = SlotDriveStage {}; }

    // Any thread: whether everything the stage holds is silence (a block of silence in would
    // come out silent, and may be skipped).
    bool quiet() const noexcept { return silentRun >= CleanShaper::memorySamples; }

    // Any thread: shapes the first n samples of `sum` in place (its left channel alone when
    // `stereo` is false) into what the slot sounds, levels applied, `latency` samples late. DRIVE
    // and CLIP in percent, driveGain the slot's gain the drive compensates (see SlotFX).
    void process (SlotSum& sum, bool stereo, int n, float drive, float clip, float driveGain, double sampleRate) noexcept;

    // The same in parts, for a caller that takes the undriven road's output straight from the
    // rings: any thread, the new targets for DRIVE and CLIP first (process takes them itself, and
    // taking the same ones again changes nothing);
    void aim (float drive, float clip, double sampleRate) noexcept;
    // any thread, whether the next n samples at those targets are the plain delay from end to end
    // (no shaper running, no curve on, nothing gliding), so that delayInto gives what process would;
    bool plainAhead (float driveGain, double sampleRate) const noexcept;
    // any thread, then the delay alone: emit (j, left, right) (or emit (j, mono)) receives each
    // sample's levelled output, exactly as process would leave it in the sum; the sum is only read.
    template <bool stereo, typename Emit>
    void delayInto (const SlotSum& sum, int n, double sampleRate, Emit&& emit) noexcept;

    static constexpr int ringSize = 256; // a power of two beyond memorySamples and latency
    static_assert (ringSize > CleanShaper::memorySamples && ringSize > latency);
    // Any thread: in's m samples (at most ringSize) into the ring from pos on, and into late the
    // m inputs `latency` samples before them.
    void delayRun (std::array<float, ringSize>& ring, const float* in, int m, float* late) const noexcept;

    // Any thread: in's m samples (at most ringSize) into the ring from pos on.
    void store (std::array<float, ringSize>& ring, const float* in, int m) const noexcept
    {
        const auto first = std::min (m, ringSize - pos);
        std::copy (in, in + first, ring.begin() + pos);
        std::copy (in + first, in + m, ring.begin());
    }
    // Any thread: counts the stretch's trailing zeros into silentRun and moves pos past it.
    void advance (const float* const* channels, int count, int m) noexcept;

    std::array<float, ringSize> heldLeft {}, heldRight {}, heldLevel {}; // the last inputs, oldest at pos
    int pos = 0;
    int silentRun = CleanShaper::memorySamples; // inputs in a row that were exactly zero (capped)
    CleanShaperState shaperLeft, shaperRight;
    bool shaping = false; // the shaper runs (it has heard every input since it started)
    Glide drive, clip, road; // road: 0 the plain delay, 1 the shaper
    SlotFX lastOn;           // the last curve that had drive or clip on
};

template <bool stereo, typename Emit>
void SlotDriveStage::delayInto (const SlotSum& sum, int n, double sampleRate, Emit&& emit) noexcept
{
    constexpr int mask = ringSize - 1;
    // The products go into locals in straight runs first (nothing the outputs hold can alias
    // them, so the runs vectorise), then into the outputs.
    const auto product = [] (const float* sound, const float* level, float* into, int count) noexcept
    {
        for (int k = 0; k < count; ++k)
            into[k] = sound[k] * level[k];
    };
    float left[ringSize], right[ringSize];
    for (int at = 0; at < n;)
    {
        const auto m = std::min (n - at, ringSize);
        road.moveTo (0.0f, sampleRate, quiet());
        const float* channels[] { sum.left.data() + at, sum.right.data() + at };
        const auto* level = sum.level.data() + at;
        // The first samples still come from the ring (in at most two straight pieces), the rest
        // from the stretch itself.
        const auto fromRing = std::min (m, latency);
        for (int j = 0, from = (pos - latency) & mask; j < fromRing;)
        {
            const auto piece = std::min (fromRing - j, ringSize - from);
            product (heldLeft.data() + from, heldLevel.data() + from, left + j, piece);
            if constexpr (stereo)
                product (heldRight.data() + from, heldLevel.data() + from, right + j, piece);
            j += piece;
            from = (from + piece) & mask;
        }
        product (channels[0], level, left + fromRing, m - fromRing);
        if constexpr (stereo)
            product (channels[1], level, right + fromRing, m - fromRing);
        for (int j = 0; j < m; ++j)
        {
            if constexpr (stereo)
                emit (at + j, left[j], right[j]);
            else
                emit (at + j, left[j]);
        }
        store (heldLeft, channels[0], m);
        if constexpr (stereo)
            store (heldRight, channels[1], m);
        store (heldLevel, level, m);
        advance (channels, stereo ? 2 : 1, m);
        at += m;
    }
}
