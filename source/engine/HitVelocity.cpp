/*
 * Judges a layer's reach from its range ends alone, but finds its answering velocity by trying the
 * gain at each one.
 */
#include "engine/HitVelocity.h"

#include "engine/NoteRules.h"

#include <cstdlib>

namespace hitvelocity
{
namespace
{
float gainAt (const LiveParams& params, int slot, int velocity)
{
    return noterules::rangeGain (params.get (SlotKey::vlo, slot), params.get (SlotKey::vhi, slot),
                                 params.get (SlotKey::vfade, slot), velocity);
}
} // namespace

Reach reach (float low, float high)
{
    if (low > high)
        return Reach::none;
    return low <= 1.0f && high >= 127.0f ? Reach::every : Reach::some;
}

Reach reach (const LiveParams& params, int slot)
{
    return reach (params.get (SlotKey::vlo, slot), params.get (SlotKey::vhi, slot));
}

int answering (const LiveParams& params, int slot, int wanted)
{
    auto best = wanted;
    auto bestGain = 0.0f;
    for (int v = 1; v <= 127; ++v)
    {
        const auto gain = gainAt (params, slot, v);
        // Equal gains go to the velocity closer to wanted: with one gain across 20..60 and wanted
        // 127, best climbs from 20 to 60. At equal distance the lower, met first, stays.
        if (gain > bestGain || (gain == bestGain && gain > 0.0f && std::abs (v - wanted) < std::abs (best - wanted)))
        {
            best = v;
            bestGain = gain;
        }
    }
    return best;
}
} // namespace hitvelocity
