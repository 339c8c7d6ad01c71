#include "tools/Tools.h"

#include <cmath>

// Retunes every pitched layer to the nearest root note in whatever octave is closest, the
// lower one on a tie, within the tune range.
namespace tools
{
ToolEdits matchTuneToRoot (const RecipeView& recipe, int root)
{
    ToolEdits edits;
    const auto& bank = recipe.layers.slots();
    const auto active = recipe.activeSlots;
    for (int slot = 0; slot < active; ++slot)
    {
        const auto& a = bank.analysis (slot);
        if (! bank.holdsSample (slot) || a.pitchConfidence < 0.4 || a.pitchHz <= 0 || recipe.locks.isLocked (SlotKey::tune, slot))
            continue;

        const auto t = (double) recipe.layers.params().get (SlotKey::tune, slot);
        const auto m = 12.0 * std::log2 (a.pitchHz / 440.0) + 69.0 + t;
        const auto lower = 12.0 * std::floor ((m - root) / 12.0) + root;
        const auto upper = lower + 12.0;
        const auto target = (m - lower) <= (upper - m) ? lower : upper;
        edits.push_back ({ slotParamId (SlotKey::tune, slot), (float) juce::jlimit (-12.0, 12.0, t + (target - m)) });
    }
    return edits;
}
} // namespace tools
