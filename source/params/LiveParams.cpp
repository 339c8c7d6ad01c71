/*
 * Ties parameter IDs to the atomics that hold their values. bind asks a source for each pointer
 * once, and ParamStore is such a source over one flat array. storeIndex and the store's
 * constructor lay that array out the same way and must change together.
 */
#include "params/LiveParams.h"

#include "params/ParameterSpecs.h"

void LiveParams::bind (const Source& source)
{
    for (int key = 0; key < numSlotKeys; ++key)
        for (int slot = 0; slot < numSlots; ++slot)
        {
            values[(size_t) key][(size_t) slot] = source (slotParamId ((SlotKey) key, slot));
            // get follows these pointers without a null check, so the source has to know every ID.
            jassert (values[(size_t) key][(size_t) slot] != nullptr);
        }
    for (int g = 0; g < numGlobalKeys; ++g)
    {
        globals[(size_t) g] = source (globalIds[(size_t) g]);
        jassert (globals[(size_t) g] != nullptr);
    }
}

namespace
{
// Slot parameters first, key by key, then the global ones.
int storeIndex (const juce::String& id)
{
    if (GlobalKey global {}; globalKeyFromId (id, global))
        return numSlotKeys * numSlots + (int) global;
    const auto digits = id.getLastCharacter();
    SlotKey key = SlotKey::mix;
    // The last character is the slot digit and the rest the key's name, hence at least two
    // characters.
    if (id.length() < 2 || digits < '0' || digits > '9' || ! slotKeyFromName (id.dropLastCharacters (1), key))
        return -1;
    // With ten slots, key 2 and slot 7 give index 27.
    return (int) key * numSlots + (int) (digits - '0');
}
} // namespace

ParamStore::ParamStore()
{
    for (int key = 0; key < numSlotKeys; ++key)
        for (int slot = 0; slot < numSlots; ++slot)
            values[(size_t) (key * numSlots + slot)].store (slotKeyDefault ((SlotKey) key, slot));
    for (int g = 0; g < numGlobalKeys; ++g)
        values[(size_t) (numSlotKeys * numSlots + g)].store (globalSpec ((GlobalKey) g).defaultValue);
}

LiveParams::Source ParamStore::source()
{
    // The function captures this and hands out addresses inside values, so the store must outlive
    // everything bound to it.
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
