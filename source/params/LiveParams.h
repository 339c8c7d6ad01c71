#pragma once

#include "params/ParameterIds.h"

#include <array>
#include <atomic>
#include <cmath>
#include <functional>

// The parameters' live values as the core reads them: one pointer per parameter, fetched once
// from whoever owns the values (the plug-in's parameter tree, or a ParamStore), then read
// without locking from any thread. Values are in their own units (ms, Hz, dB, percent; toggles
// read 0 or 1).
class LiveParams
{
public:
    // Finds the live value of a parameter ID; must know every one.
    using Source = std::function<std::atomic<float>* (const juce::String& id)>;

    // Message thread, once, before any read: fetches every pointer.
    void bind (const Source&);

    // Any thread.
    float get (SlotKey key, int slot) const noexcept
    {
        return values[(size_t) key][(size_t) slot]->load (std::memory_order_relaxed);
    }
    // Any thread.
    float get (GlobalKey key) const noexcept { return globals[(size_t) key]->load (std::memory_order_relaxed); }
    // Any thread.
    float master() const noexcept { return get (GlobalKey::master); }
    // Any thread.
    float punch() const noexcept { return get (GlobalKey::punch); }

private:
    std::array<std::array<std::atomic<float>*, numSlots>, numSlotKeys> values {};
    std::array<std::atomic<float>*, numGlobalKeys> globals {};
};

// Any thread: the slot's tune as a reading-speed factor.
inline double tuneMultiplier (const LiveParams& params, int slot)
{
    return std::pow (2.0, (double) params.get (SlotKey::tune, slot) / 12.0);
}

// Owns a live value for every parameter, at its default: the core's own parameter store, for
// the tools, renders and analysis run without a plug-in around them (tests, benchmarks, fuzzers).
class ParamStore
{
public:
    // Any thread.
    ParamStore();

    // Message thread: the store as a LiveParams source.
    LiveParams::Source source();
    // Any thread: writes a value in its own units, unchecked; unknown IDs are ignored.
    void set (const juce::String& id, float value);

private:
    std::array<std::atomic<float>, numParameters> values;
};
