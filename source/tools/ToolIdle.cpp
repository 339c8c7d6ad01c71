#include "tools/ToolIdle.h"

#include <vector>

namespace tools
{
namespace
{
// The settings each tool writes, and what a layer must be for the tool to work on it.
struct ToolNeeds
{
    std::vector<SlotKey> writes;
    int layers;       // fewest layers it needs
    bool audible;     // counts only layers that are heard
    bool pitched;     // works only on layers with a detected pitch
    bool skipsFirst;  // the first layer is the reference, never written
};

ToolNeeds needsOf (Tool tool)
{
    switch (tool)
    {
        case Tool::matchTune: return { { SlotKey::tune }, 1, false, true, false };
        case Tool::autoAlign: return { { SlotKey::off }, 2, false, false, true };
        case Tool::fixPhase:  return { { SlotKey::off, SlotKey::pol }, 2, true, false, true };
        case Tool::carve:     return { { SlotKey::hp, SlotKey::lp }, 1, false, false, false };
        case Tool::transmute: break;
    }
    return { { SlotKey::mix, SlotKey::tune, SlotKey::off, SlotKey::pol, SlotKey::eqlo, SlotKey::eqmid, SlotKey::eqhi,
               SlotKey::hp, SlotKey::lp, SlotKey::drive, SlotKey::clip, SlotKey::atk, SlotKey::dec, SlotKey::pdrp,
               SlotKey::pdrt, SlotKey::gain },
             1, false, false, false };
}

bool isPitched (const SlotAnalysis& a) { return a.pitchConfidence >= 0.4 && a.pitchHz > 0; }
} // namespace

juce::String toolName (Tool tool)
{
    switch (tool)
    {
        case Tool::matchTune: return "MATCH TUNE";
        case Tool::autoAlign: return "AUTO-ALIGN";
        case Tool::fixPhase:  return "FIX PHASE";
        case Tool::carve:     return "CARVE";
        case Tool::transmute: return "TRANSMUTE";
    }
    return {};
}

juce::String idleReason (Tool tool, const RecipeView& recipe)
{
    const auto needs = needsOf (tool);
    const auto& bank = recipe.layers.slots();

    int loaded = 0, layers = 0, pitched = 0, writable = 0;
    for (int slot = 0; slot < recipe.activeSlots; ++slot)
    {
        loaded += bank.holdsSample (slot) ? 1 : 0;
        const bool counts = needs.audible ? recipe.layers.slotAudible (slot, recipe.activeSlots) : bank.holdsSample (slot);
        if (! counts)
            continue;
        const bool reference = needs.skipsFirst && layers == 0;
        ++layers;
        if (needs.pitched && ! isPitched (bank.analysis (slot)))
            continue;
        ++pitched;
        if (reference)
            continue;
        for (const auto key : needs.writes)
            if (! recipe.locks.isLocked (key, slot))
            {
                ++writable;
                break;
            }
    }

    const auto name = toolName (tool) + ": ";
    if (layers < needs.layers)
    {
        const juce::String some (needs.layers == 1 ? "a layer" : "two layers");
        // Loaded but muted, silent or trimmed away: the layers are there, not heard.
        return name + "needs " + some + (loaded >= needs.layers ? " you can hear" : "");
    }
    if (pitched == 0)
        return name + "no layer has a pitch";
    if (writable == 0)
        return name + "every setting it changes is locked";
    return name + "nothing to change";
}
} // namespace tools
