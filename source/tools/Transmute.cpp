#include "tools/Tools.h"

// Rolls new values for every unlocked setting of every loaded layer. A draw is made only for
// a setting that will be written, so locking a setting leaves the others' rolls unchanged.
// The ruling slot keeps its decay, so the kick's length survives the roll.
namespace tools
{
ToolEdits transmute (const RecipeView& recipe, juce::Random& random)
{
    ToolEdits edits;
    const auto ruler = lengthRulingSlot (recipe);
    const auto active = recipe.activeSlots;

    for (int slot = 0; slot < active; ++slot)
    {
        if (! recipe.layers.slots().holdsSample (slot))
            continue;

        auto roll = [&] (SlotKey key, auto&& rule)
        {
            if (! recipe.locks.isLocked (key, slot))
                edits.push_back ({ slotParamId (key, slot), rule() });
        };
        auto u = [&] { return random.nextFloat(); };

        roll (SlotKey::mix, [&] { return 0.15f + 0.85f * u(); });
        roll (SlotKey::tune, [&] { return (float) (random.nextInt (11) - 5); });
        roll (SlotKey::off, [&] { return -10.0f + 20.0f * u(); });
        roll (SlotKey::pol, [&] { return u() < 0.15f ? 1.0f : 0.0f; });
        roll (SlotKey::eqlo, [&] { return -6.0f + 12.0f * u(); });
        roll (SlotKey::eqmid, [&] { return -6.0f + 12.0f * u(); });
        roll (SlotKey::eqhi, [&] { return -6.0f + 12.0f * u(); });
        roll (SlotKey::drive, [&] { return 60.0f * u(); });
        roll (SlotKey::clip, [&] { return 40.0f * u(); });
        roll (SlotKey::atk, [&] { return u() < 0.55f ? 0.0f : 0.5f + 5.5f * u(); });
        if (slot != ruler)
            roll (SlotKey::dec, [&] { return u() < 0.5f ? 2000.0f : 80.0f + 520.0f * u(); });

        bool dropChosen = false;
        roll (SlotKey::pdrp, [&]
        {
            if (u() < 0.5f)
                return 0.0f;
            dropChosen = true;
            return slot <= 1 ? 2.0f + 8.0f * u() : 1.0f + 5.0f * u();
        });
        if (dropChosen)
            roll (SlotKey::pdrt, [&] { return 25.0f + 120.0f * u(); });

        roll (SlotKey::gain, [&] { return -6.0f + 9.0f * u(); });
    }
    return edits;
}
} // namespace tools
