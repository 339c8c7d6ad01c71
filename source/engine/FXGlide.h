#pragma once

#include "engine/Glide.h"
#include "engine/SlotFX.h"

#include <array>
#include <cmath>

// The clean engine's effect settings as they move: each glides to its target over Glide::seconds,
// the filter frequencies on an octave scale so a sweep moves as the ear hears it. The chain is
// designed again every `block` samples while anything moves. Plain data; any thread, one at a
// time (the audio thread for live blocks).
struct FXGlide
{
    static constexpr int block = 16;

    std::array<Glide, 7> values; // hp and lp in octaves (log2 Hz), then lo, mid, hi, drive, clip

    // Any thread: the next targets; the first ones are taken at once.
    void moveTo (const SlotFX::Settings& s, double sampleRate) noexcept
    {
        const float targets[] { std::log2 (s.hp), std::log2 (s.lp), s.lo, s.mid, s.hi, s.drive, s.clip };
        for (size_t k = 0; k < values.size(); ++k)
            values[k].moveTo (targets[k], sampleRate);
    }

    // Any thread: whether any setting is still on its way.
    bool moving() const noexcept
    {
        for (const auto& v : values)
            if (v.moving())
                return true;
        return false;
    }

    // Any thread: the settings `samples` later.
    SlotFX::Settings advance (int samples) noexcept
    {
        float now[7];
        for (size_t k = 0; k < values.size(); ++k)
        {
            auto& v = values[k];
            for (int i = 0; i < samples && v.moving(); ++i)
                v.next();
            now[k] = v.current;
        }
        return { std::exp2 (now[0]), std::exp2 (now[1]), now[2], now[3], now[4], now[5], now[6] };
    }
};

// Runs span (chain, from, to) over [from, to): once with `designed` when no setting moves, else
// in blocks, each with the chain designed from the settings as they glide; stops at the first
// span that returns true (the layer ended).
template <typename Span>
inline bool forEachChainSpan (FXGlide& glide, const SlotFX& designed, int from, int to, double sampleRate, float driveGain,
                              Span&& span)
{
    if (! glide.moving())
        return span (designed, from, to);
    for (int start = from; start < to; start += FXGlide::block)
    {
        const auto end = std::min (to, start + FXGlide::block);
        SlotFX chain;
        chain.prepare (glide.advance (end - start), sampleRate, driveGain);
        if (span (chain, start, end))
            return true;
    }
    return false;
}
