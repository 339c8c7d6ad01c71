#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
bool holdsSample (const OrrinthProcessor& p, int slot) { return p.slotNames[(size_t) slot].isNotEmpty(); }
} // namespace

// When a slot's detected hit starts, in milliseconds of playback: the onset read at the
// slot's tuned speed, moved by its time offset.
double OrrinthProcessor::onsetTimeMs (int slot) const
{
    const auto rate = voices[(size_t) slot].sampleRate * tuneMultiplier (slot);
    return slotAnalysis[(size_t) slot].onsetSample / rate * 1000.0 + (double) param (SlotKey::off, slot);
}

// Lines every layer's onset up with the reference layer's: the Core when it is loaded, since
// its body defines where the kick lands, otherwise the first loaded slot.
void OrrinthProcessor::autoAlign()
{
    const auto active = getActiveSlots();
    int reference = holdsSample (*this, 1) ? 1 : -1;
    for (int slot = 0; slot < active && reference < 0; ++slot)
        if (holdsSample (*this, slot))
            reference = slot;
    if (reference < 0)
        return;

    const auto referenceTime = onsetTimeMs (reference);
    for (int slot = 0; slot < active; ++slot)
    {
        if (slot == reference || ! holdsSample (*this, slot) || isLocked ("off", slot))
            continue;
        const auto shifted = (double) param (SlotKey::off, slot) + (referenceTime - onsetTimeMs (slot));
        setParamValue (slotParamId (SlotKey::off, slot), (float) juce::jlimit (-1000.0, 1000.0, shifted));
    }
    finishTool();
}
