#include "params/LiveParams.h"

#include "params/ParameterSpecs.h"

void LiveParams::bind (const Source& source)
{
    for (int key = 0; key < numSlotKeys; ++key)
        for (int slot = 0; slot < numSlots; ++slot)
        {
            values[(size_t) key][(size_t) slot] = source (slotParamId ((SlotKey) key, slot));
            jassert (values[(size_t) key][(size_t) slot] != nullptr);
        }
    masterValue = source (masterId);
    punchValue = source (punchId);
    jassert (masterValue != nullptr && punchValue != nullptr);
}

namespace
{
// Slot parameters first, key by key, then master and punch.
int storeIndex (const juce::String& id)
{
    if (id == masterId)
        return numSlotKeys * numSlots;
    if (id == punchId)
        return numSlotKeys * numSlots + 1;
    const auto digits = id.getLastCharacter();
    SlotKey key = SlotKey::mix;
    if (id.length() < 2 || digits < '0' || digits > '9' || ! slotKeyFromName (id.dropLastCharacters (1), key))
        return -1;
    return (int) key * numSlots + (int) (digits - '0');
}
} // namespace

ParamStore::ParamStore()
{
    for (int key = 0; key < numSlotKeys; ++key)
        for (int slot = 0; slot < numSlots; ++slot)
            values[(size_t) (key * numSlots + slot)].store (slotKeyDefault ((SlotKey) key, slot));
    values[(size_t) storeIndex (masterId)].store (masterDefault);
    values[(size_t) storeIndex (punchId)].store (punchDefault);
}

LiveParams::Source ParamStore::source()
{
    return [this] (const juce::String& id) -> std::atomic<float>*
    {
        const auto index = storeIndex (id);
        return index < 0 ? nullptr : &values[(size_t) index];
    };
}

void ParamStore::set (const juce::String& id, float value)
{
    if (const auto index = storeIndex (id); index >= 0)
        values[(size_t) index].store (value);
}
