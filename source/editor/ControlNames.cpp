/*
 * Joins a slot's display name with a setting's trimmed, lower-case suffix, or with the key itself
 * when the lookup fails.
 */
#include "editor/ControlNames.h"

#include "params/ParameterIds.h"
#include "params/ParameterSpecs.h"
#include "params/SlotTable.h"

namespace controlnames
{
juce::String setting (int slot, const juce::String& key)
{
    SlotKey slotKey {};
    const auto settingName = slotKeyFromName (key, slotKey) ? juce::String (slotKeySpec (slotKey).suffix).trim().toLowerCase()
                                                            : key;
    // Clamping keeps the table index valid, so slot -1 reads as the first slot.
    return juce::String (slotSpecs[(size_t) juce::jlimit (0, numSlots - 1, slot)].name) + " " + settingName;
}
} // namespace controlnames
