/*
 * Turns a note's velocity, number, wheel position and hit key into a layer's level, low-pass
 * closing, pitch and small random changes. Velocity arrives as a level and becomes a MIDI step
 * only where range edges or tone depth need one. Humanize hashes its key instead of advancing a
 * generator, so a draw does not depend on call order.
 */
#include "engine/NoteRules.h"

#include <algorithm>
#include <cmath>

namespace noterules
{
namespace
{
int midiVelocityOf (float velocity)
{
    // The floor of 1 keeps toneOctaves within its full depth even at velocity 0.
    return std::clamp ((int) std::lround (velocity * 127.0f), 1, 127);
}

// splitmix64: a well-mixed 64-bit value from any key, with no state to keep between hits.
std::uint64_t mix (std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// -1..1 from a key.
double signedUnit (std::uint64_t key)
{
    // The top 53 bits fit a double exactly; the scaling gives -1 up to, but not including, 1.
    return (double) (mix (key) >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}
} // namespace

float rangeGain (float low, float high, float fade, int midiVelocity)
{
    const auto v = (float) midiVelocity;
    if (v < low || v > high)
        return 0.0f;
    if (fade < 0.5f)
        return 1.0f;
    // An edge at the end of the scale has nothing to cross over with, so it does not fade.
    const auto steps = fade + 1.0f;
    // The added 1 keeps the edge step itself audible: with low 40 and fade 9, velocity 40 gives
    // 0.1 and 49 reaches 1.
    const auto rise = low > 1.0f ? (v - low + 1.0f) / steps : 1.0f;
    const auto fall = high < 127.0f ? (high - v + 1.0f) / steps : 1.0f;
    return std::min ({ 1.0f, rise, fall });
}

float layerLevel (const LiveParams& params, int slot, float velocity)
{
    const auto percent = params.get (SlotKey::vsens, slot);
    // Full sensitivity is the plain velocity, exactly as notes always played.
    const auto sensitivity = std::clamp (percent * 0.01f, 0.0f, 1.0f);
    // At 50 percent, a velocity of 0.5 gives 0.5 + 0.25 = 0.75.
    auto level = percent >= 100.0f ? velocity : (1.0f - sensitivity) + sensitivity * velocity;
    const auto low = params.get (SlotKey::vlo, slot), high = params.get (SlotKey::vhi, slot);
    const auto fade = params.get (SlotKey::vfade, slot);
    if (low > 1.0f || high < 127.0f || fade >= 0.5f)
        level *= rangeGain (low, high, fade, midiVelocityOf (velocity));
    return level;
}

float toneOctaves (const LiveParams& params, int slot, float velocity)
{
    const auto depth = params.get (SlotKey::vtone, slot);
    if (depth <= 0.0f)
        return 0.0f;
    return depth * (float) (127 - midiVelocityOf (velocity)) / 126.0f;
}

int transposition (const LiveParams& params, int note)
{
    if (note < 0 || params.get (GlobalKey::noteMode) < 0.5f)
        return 0;
    const auto root = (int) std::lround (params.get (GlobalKey::root));
    return std::clamp (note - root, -maxTransposition, maxTransposition);
}

double bendSemitones (int wheelValue)
{
    // 0 gives exactly -2, while 16383 stops just short of +2.
    return bendRange * (double) (std::clamp (wheelValue, 0, 16383) - 8192) / 8192.0;
}

Humanized humanize (const LiveParams& params, int slot, std::uint64_t hitKey)
{
    Humanized h;
    if (params.get (GlobalKey::human) < 0.5f)
        return h;
    const auto seed = (std::uint64_t) std::llround (std::clamp (params.get (GlobalKey::humanSeed), 0.0f, 1.0e9f));
    // The slot goes in the top byte and the draw number below in the lowest bits, so a hit's
    // layers and its three draws use distinct keys.
    const auto key = mix (mix (seed) ^ hitKey) ^ ((std::uint64_t) slot << 56);
    const auto levelDb = std::clamp (params.get (GlobalKey::humanLevel), 0.0f, 3.0f) * signedUnit (key ^ 1);
    h.gain = (float) std::pow (10.0, levelDb / 20.0);
    h.startMs = (float) (std::clamp (params.get (GlobalKey::humanStart), 0.0f, 2.0f) * signedUnit (key ^ 2));
    h.cents = std::clamp (params.get (GlobalKey::humanTune), 0.0f, 20.0f) * signedUnit (key ^ 3);
    return h;
}
} // namespace noterules
