#pragma once

#include "params/LiveParams.h"
#include "params/SlotRoute.h"

#include <array>

// A pair of output channels a layer adds into; no right channel: a mono output.
struct OutputPair
{
    float* left = nullptr;
    float* right = nullptr;

    // Any thread: whether there are channels at all.
    bool given() const noexcept { return left != nullptr; }
    // Any thread: the same channels from sample `start` on.
    OutputPair from (int start) const noexcept
    {
        return { left != nullptr ? left + start : nullptr, right != nullptr ? right + start : nullptr };
    }
};

// Where one layer's samples go in a stretch of a block: first, and on BOTH also (not given
// otherwise).
struct LayerOutputs
{
    OutputPair first;
    OutputPair also;
};

// The caller's per-slot output channels for one block, and the ruling of which of them each
// layer sounds on: the main mix, its own output (OWN), or both (BOTH), by the slot's `out`.
// A slot whose own output the caller did not give (a host that left that bus off) sounds in
// the main mix whatever its route, so no layout leaves a layer unheard or the main output
// silent. A plain record of pointers: nothing here allocates.
class SlotOutputs
{
public:
    // Audio thread: no slot has an output of its own.
    void clear() noexcept { outputs.fill ({}); }
    // Audio thread: the slot's own channels for this block (right null: mono); a slot outside
    // 0..9 is ignored.
    void set (int slot, float* left, float* right) noexcept
    {
        if (slot >= 0 && slot < numSlots)
            outputs[(size_t) slot] = { left, right };
    }
    // Audio thread: the slot's own channels, if given.
    OutputPair own (int slot) const noexcept { return outputs[(size_t) slot]; }

    // Audio thread: where a slot's layer goes from sample `start` of the block, the main mix's
    // channels given; `routes` may be null (no outputs of its own: everything in the main mix).
    static LayerOutputs route (const SlotOutputs* routes, const LiveParams&, int slot, OutputPair main, int start) noexcept;

private:
    std::array<OutputPair, numSlots> outputs {};
};

// Adds what a layer's sink makes into its outputs: stereo values (l, r) or one mono value.
// A second output of other width takes the mono value on both channels, or the stereo
// values' mean. Audio thread, as the engine's render.
struct SingleWriter
{
    OutputPair out;

    void add (int j, float l, float r) noexcept
    {
        out.left[j] += l;
        out.right[j] += r;
    }
    void add (int j, float m) noexcept { out.left[j] += m; }
};

struct DoubleWriter
{
    OutputPair out, also;

    void add (int j, float l, float r) noexcept
    {
        out.left[j] += l;
        out.right[j] += r;
        addAlso (j, l, r);
    }
    void add (int j, float m) noexcept
    {
        out.left[j] += m;
        addAlso (j, m, m);
    }

private:
    void addAlso (int j, float l, float r) noexcept
    {
        if (also.right != nullptr)
        {
            also.left[j] += l;
            also.right[j] += r;
        }
        else
            also.left[j] += (l + r) / 2.0f;
    }
};

// Audio thread: runs body with the writer that fits the layer's outputs.
template <typename Body>
inline void withWriter (const LayerOutputs& outputs, Body&& body)
{
    if (outputs.also.given())
    {
        DoubleWriter writer { outputs.first, outputs.also };
        body (writer);
    }
    else
    {
        SingleWriter writer { outputs.first };
        body (writer);
    }
}
