#pragma once

#include "engine/LayerRenderer.h"

// Keeps the phase check's text up to date with the stack. update reruns the check outright;
// refresh reruns it only when a fingerprint of everything that can move two layers against
// each other has changed, so a timer can call it cheaply. Message thread only (the check
// renders offline).
class PhaseWatch
{
public:
    explicit PhaseWatch (const LayerRenderer&);

    // Reruns the check over the audible layers below the given slot count.
    void update (int activeSlots);
    // Reruns the check when the fingerprint moved; true when it did.
    bool refresh (int activeSlots);

    const juce::String& status() const noexcept { return text; }
    juce::uint64 fingerprint() const noexcept { return lastHash; }
    // How many times the check has run: refresh's thrift made visible.
    int checksRun() const noexcept { return runs; }

private:
    const LayerRenderer& layers;
    juce::String text;
    juce::uint64 lastHash = 0;
    int runs = 0;
};
