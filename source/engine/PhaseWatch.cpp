/*
 * Gathers the audible slots, renders each in mono when there are at least two, and keeps the
 * verdict as text, with refresh skipping all this while the stack's hash stands.
 */
#include "engine/PhaseWatch.h"

#include "engine/StackFingerprint.h"

#include "analysis/LowEnd.h"
#include "analysis/PhaseCheck.h"

PhaseWatch::PhaseWatch (const LayerRenderer& layerRenderer) : layers (layerRenderer) {}

void PhaseWatch::update (int activeSlots)
{
    std::vector<phasecheck::Layer> audible;
    for (int slot = 0; slot < numSlots; ++slot)
        if (layers.slotAudible (slot, activeSlots))
            audible.push_back ({ slot, {} });

    // A single layer has nothing to clash with: no render needed.
    if (audible.size() >= 2)
        for (auto& layer : audible)
            layer.render = layers.renderSlotMono (layer.slot, lowend::renderLength, LayerRenderer::ownOffset,
                                                  LayerRenderer::ownPolarity);
    // Also reached with fewer than two layers, their renders empty, so the text is replaced on
    // every run.
    text = phasecheck::verdict (std::move (audible));
    ++runs;
}

bool PhaseWatch::refresh (int activeSlots)
{
    const auto h = stackFingerprint (layers, activeSlots);
    if (h == lastHash)
        return false;
    // Stored only here: a direct update leaves the hash alone, so the next refresh may run the
    // check again.
    lastHash = h;
    update (activeSlots);
    return true;
}
