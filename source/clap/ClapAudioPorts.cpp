/*
 * Describes the plugin's audio ports to the host and maps the buffers of each process block onto
 * plain channel pointers. Output port 0 is the main pair and port n belongs to slot n - 1, an
 * order that the descriptions and take both rely on. The spare buffer must be sized by prepare
 * before take can offer slot ports, and the pointers taken are the host's own, renewed for each
 * block.
 */
#include "clap/ClapAudioPorts.h"

#include <algorithm>
#include <cstring>

namespace clapadapter
{
namespace
{
bool stereoPair (const clap_audio_buffer_t& port) noexcept
{
    return port.channel_count >= 2 && port.data32 != nullptr && port.data32[0] != nullptr && port.data32[1] != nullptr;
}

// The channels of a port the instrument cannot use are left as silence, never as the host
// filled them.
void silence (const clap_audio_buffer_t& port, uint32_t frames) noexcept
{
    if (port.data32 == nullptr)
        return;
    for (uint32_t c = 0; c < port.channel_count; ++c)
        if (port.data32[c] != nullptr)
            std::fill_n (port.data32[c], frames, 0.0f);
}
} // namespace

bool describeOutputPort (uint32_t index, clap_audio_port_info_t& info) noexcept
{
    if (index >= outputPortCount)
        return false;
    info = {};
    info.id = index;
    // The struct was zeroed above, so copying at most CLAP_NAME_SIZE - 1 characters leaves a
    // terminator even when a name is cut.
    std::strncpy (info.name, index == 0 ? "Output" : slotSpecs[index - 1].name, CLAP_NAME_SIZE - 1);
    info.flags = index == 0 ? (uint32_t) CLAP_AUDIO_PORT_IS_MAIN : 0u;
    info.channel_count = 2;
    info.port_type = CLAP_PORT_STEREO;
    info.in_place_pair = CLAP_INVALID_ID;
    return true;
}

bool describeInputPort (uint32_t index, clap_audio_port_info_t& info) noexcept
{
    if (index >= inputPortCount)
        return false;
    info = {};
    info.id = 0;
    std::strncpy (info.name, "Trigger", CLAP_NAME_SIZE - 1);
    info.flags = 0u;
    info.channel_count = 2;
    info.port_type = CLAP_PORT_STEREO;
    info.in_place_pair = CLAP_INVALID_ID;
    return true;
}

void takeTriggerInput (const clap_process_t& block, uint32_t from, uint32_t frames, float* left, float* right) noexcept
{
    const auto* port = block.audio_inputs != nullptr && block.audio_inputs_count > 0 ? &block.audio_inputs[0] : nullptr;
    const bool given = port != nullptr && port->data32 != nullptr && port->channel_count > 0 && port->data32[0] != nullptr
                       && from + frames <= block.frames_count;
    float* const to[] { left, right };
    for (uint32_t c = 0; c < 2; ++c)
    {
        // A mono input feeds both sides, as the index is held to its last channel. With no usable
        // port, or a stretch past the block's end, the result is silence. The copy is a memmove
        // because the destination may overlap the host's buffer.
        const float* source = given ? port->data32[std::min (c, port->channel_count - 1)] : nullptr;
        if (source == nullptr)
            std::fill_n (to[c], frames, 0.0f);
        else if (source + from != to[c])
            std::memmove (to[c], source + from, frames * sizeof (float));
    }
}

void OutputChannels::prepare (uint32_t maxFrames)
{
    spare.assign (maxFrames, 0.0f);
}

bool OutputChannels::take (const clap_process_t& block) noexcept
{
    // Refusing leaves pointers, given and taken as an earlier block set them, so they are not to
    // be used after false.
    if (block.audio_outputs == nullptr || block.audio_outputs_count < 1 || ! stereoPair (block.audio_outputs[0]))
        return false;
    const auto& main = block.audio_outputs[0];
    pointers[0] = main.data32[0];
    pointers[1] = main.data32[1];
    given = 0;
    // A block longer than the room prepared has nothing to stand in with: the main pair alone.
    const bool roomy = block.frames_count <= spare.size();
    taken = 2;
    for (uint32_t slot = 0; slot < (uint32_t) numSlots; ++slot)
    {
        const auto* port = slot + 1 < block.audio_outputs_count ? &block.audio_outputs[slot + 1] : nullptr;
        if (roomy && port != nullptr && stereoPair (*port))
        {
            pointers[2 + 2 * slot] = port->data32[0];
            pointers[3 + 2 * slot] = port->data32[1];
            given |= 1u << slot;
            // Up to the last port given; the stand-ins after it need not be cleared at all.
            taken = 4 + 2 * (int) slot;
            continue;
        }
        if (port != nullptr)
            silence (*port, block.frames_count);
        pointers[2 + 2 * slot] = pointers[3 + 2 * slot] = spare.data();
    }
    return true;
}
} // namespace clapadapter
