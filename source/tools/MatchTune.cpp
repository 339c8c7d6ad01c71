#include "processor/PluginProcessor.h"

#include <cmath>

// Retunes every pitched layer to the nearest root note in whatever octave is closest, the
// lower one on a tie, within the tune range.
void OrrinthProcessor::matchTuneToRoot (int root)
{
    const auto active = getActiveSlots();
    for (int slot = 0; slot < active; ++slot)
    {
        const auto& a = slotAnalysis[(size_t) slot];
        if (slotNames[(size_t) slot].isEmpty() || a.pitchConfidence < 0.4 || a.pitchHz <= 0 || isLocked ("tune", slot))
            continue;

        const auto t = (double) param (SlotKey::tune, slot);
        const auto m = 12.0 * std::log2 (a.pitchHz / 440.0) + 69.0 + t;
        const auto lower = 12.0 * std::floor ((m - root) / 12.0) + root;
        const auto upper = lower + 12.0;
        const auto target = (m - lower) <= (upper - m) ? lower : upper;
        setParamValue (slotParamId (SlotKey::tune, slot), (float) juce::jlimit (-12.0, 12.0, t + (target - m)));
    }
    finishTool();
}
