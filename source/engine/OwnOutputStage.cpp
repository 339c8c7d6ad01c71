/*
 * Scales each given slot output in place by the per-sample gains and swaps it through that slot's
 * ring, whose position carries over from one call to the next.
 */
#include "engine/OwnOutputStage.h"

void OwnOutputStage::process (const SlotOutputs& outputs, int at, const float* gains, int n) noexcept
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto own = outputs.own (slot);
        if (! own.given())
            continue;
        auto& line = lines[(size_t) slot];
        auto* left = own.left + at;
        auto* right = own.right != nullptr ? own.right + at : nullptr;
        auto pos = line.pos;
        for (int j = 0; j < n; ++j)
        {
            const auto l = left[j] * gains[j];
            // Read before write: the cell gives up the sample stored `delay` turns ago, then takes
            // the new one.
            left[j] = line.left[(size_t) pos];
            line.left[(size_t) pos] = l;
            if (right != nullptr)
            {
                const auto r = right[j] * gains[j];
                right[j] = line.right[(size_t) pos];
                line.right[(size_t) pos] = r;
            }
            pos = pos + 1 == delay ? 0 : pos + 1;
        }
        line.pos = pos;
    }
}
