/*
 * Sends a layer to the main mix unless the slot has its own channels and its setting asks for
 * them.
 */
#include "engine/SlotOutputs.h"

LayerOutputs SlotOutputs::route (const SlotOutputs* routes, const LiveParams& params, int slot, OutputPair main, int start) noexcept
{
    const auto mainFrom = main.from (start);
    if (routes == nullptr)
        return { mainFrom, {} };
    const auto own = routes->own (slot);
    // A missing left channel settles it before the setting is read.
    if (! own.given())
        return { mainFrom, {} };
    switch (slotRouteOf (params.get (SlotKey::out, slot)))
    {
        case SlotRoute::own:  return { own.from (start), {} };
        case SlotRoute::both: return { mainFrom, own.from (start) };
        case SlotRoute::main: break;
    }
    return { mainFrom, {} };
}
