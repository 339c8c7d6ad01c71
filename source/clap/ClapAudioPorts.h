#pragma once

#include "params/SlotTable.h"

#include <clap/ext/audio-ports.h>
#include <clap/process.h>

#include <array>
#include <cstdint>
#include <vector>

namespace clapadapter
{
// The instrument's outputs as a CLAP host sees them: the main stereo mix at index 0, then one
// stereo port per slot, named after the slot, for the layers its OUT sends there.
inline constexpr uint32_t outputPortCount = 1 + numSlots;

// Any thread: output port `index`'s description; false past the last.
bool describeOutputPort (uint32_t index, clap_audio_port_info_t&) noexcept;

// The one input: a recorded kick for the trigger (stereo, not the main port: the instrument
// plays without it).
inline constexpr uint32_t inputPortCount = 1;

// Any thread: input port `index`'s description; false past the last.
bool describeInputPort (uint32_t index, clap_audio_port_info_t&) noexcept;

// Audio thread: the trigger's input for frames [from, from + frames) into `left` and `right`
// (a mono port on both), or silence when the host gave none.
void takeTriggerInput (const clap_process_t&, uint32_t from, uint32_t frames, float* left, float* right) noexcept;

// One block's output channels in the processor's order (the main pair, then each slot's pair)
// from the ports the host gave. A slot port given short (missing, without buffers, with fewer
// than two channels or a null one) is stood in for by silent room of its own and left out of
// the slots given, so its slot plays in the main mix; what the host did give of it is silenced.
class OutputChannels
{
public:
    static constexpr int maxChannels = 2 * (int) outputPortCount;

    // Main thread: room for blocks of up to `maxFrames`.
    void prepare (uint32_t maxFrames);
    // Audio thread: false, with nothing taken, when the main port is not a usable stereo pair.
    bool take (const clap_process_t&) noexcept;
    // Audio thread: this block's channels (as many as reach the last slot port given; the main
    // pair alone when none was), and which slots' ports were given (bit n for slot n).
    float* const* channels() const noexcept { return pointers.data(); }
    int count() const noexcept { return taken; }
    uint32_t slotsGiven() const noexcept { return given; }

private:
    std::array<float*, (size_t) maxChannels> pointers {};
    std::vector<float> spare; // the stand-in for every port given short; only ever cleared
    int taken = 0;
    uint32_t given = 0;
};
} // namespace clapadapter
