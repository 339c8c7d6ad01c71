#include "clap/ClapInstance.h"
#include "clap/ClapExtensions.h"

#include "persistence/HostBlob.h"
#include "plugin/PluginProcessor.h"

#include <clap/events.h>

#include <algorithm>

namespace clapadapter
{
namespace
{
// Room for the notes of a busy block, reserved on activation so the audio thread never grows it.
constexpr int midiBytesReserved = 8192;

ClapInstance& self (const clap_plugin_t* p) { return ClapInstance::of (p); }
} // namespace

ClapInstance::ClapInstance (const clap_plugin_descriptor_t& descriptor, const clap_host_t*)
{
    table.desc = &descriptor;
    table.plugin_data = this;
    table.init = [] (const clap_plugin_t* p) { return self (p).init(); };
    table.destroy = [] (const clap_plugin_t* p) { delete &self (p); };
    table.activate = [] (const clap_plugin_t* p, double rate, uint32_t minFrames, uint32_t maxFrames)
    { return self (p).activate (rate, minFrames, maxFrames); };
    table.deactivate = [] (const clap_plugin_t* p) { self (p).deactivate(); };
    table.start_processing = [] (const clap_plugin_t*) { return true; };
    table.stop_processing = [] (const clap_plugin_t*) {};
    table.reset = [] (const clap_plugin_t* p) { self (p).reset(); };
    table.process = [] (const clap_plugin_t* p, const clap_process_t* block)
    { return block != nullptr ? self (p).process (*block) : CLAP_PROCESS_ERROR; };
    table.get_extension = [] (const clap_plugin_t*, const char* id) { return extensionNamed (id); };
    table.on_main_thread = [] (const clap_plugin_t*) {};
}

ClapInstance::~ClapInstance() = default;

bool ClapInstance::init()
{
    if (processor != nullptr)
        return true;
    processor = std::make_unique<OrrinthProcessor>();
    auto stereo = processor->getBusesLayout();
    stereo.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    if (! processor->setBusesLayout (stereo))
        return false;
    paramTable = std::make_unique<ClapParams> (*processor);
    return true;
}

bool ClapInstance::activate (double sampleRate, uint32_t, uint32_t maxFrames)
{
    if (processor == nullptr || sampleRate <= 0.0 || maxFrames == 0)
        return false;
    midi.ensureSize (midiBytesReserved);
    processor->setRateAndBufferSizeDetails (sampleRate, (int) maxFrames);
    processor->prepareToPlay (sampleRate, (int) maxFrames);
    return true;
}

void ClapInstance::deactivate()
{
    if (processor != nullptr)
        processor->releaseResources();
}

void ClapInstance::reset()
{
    if (processor != nullptr)
        processor->reset();
}

bool ClapInstance::saveState (const clap_ostream_t& stream)
{
    juce::MemoryBlock blob;
    processor->getStateInformation (blob);
    const auto* bytes = static_cast<const char*> (blob.getData());
    size_t written = 0;
    while (written < blob.getSize())
    {
        const auto n = stream.write (&stream, bytes + written, blob.getSize() - written);
        if (n <= 0)
            return false;
        written += (size_t) n;
    }
    return true;
}

bool ClapInstance::loadState (const clap_istream_t& stream)
{
    juce::MemoryOutputStream blob;
    char chunk[16384];
    for (;;)
    {
        const auto n = stream.read (&stream, chunk, sizeof (chunk));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        blob.write (chunk, (size_t) n);
    }
    // The processor ignores a damaged blob itself; the same reader tells the host it did.
    if (! persistence::readHostBlob (blob.getData(), blob.getDataSize()).isValid())
        return false;
    processor->setStateInformation (blob.getData(), (int) blob.getDataSize());
    return true;
}

uint32_t ClapInstance::latency() const
{
    return processor != nullptr ? (uint32_t) std::max (0, processor->getLatencySamples()) : 0u;
}

void ClapInstance::applyParam (const clap_event_header_t& header)
{
    const auto& e = reinterpret_cast<const clap_event_param_value_t&> (header);
    if (auto* p = paramTable->find (e.param_id, e.cookie))
        ClapParams::apply (*p, e.value);
}

void ClapInstance::addNote (const clap_event_header_t& header, int offset)
{
    if (header.type == CLAP_EVENT_MIDI)
    {
        const auto& e = reinterpret_cast<const clap_event_midi_t&> (header);
        midi.addEvent (e.data, 3, offset);
        return;
    }
    const auto& e = reinterpret_cast<const clap_event_note_t&> (header);
    if (e.key < 0 || e.key > 127)
        return;
    const int channel = juce::jlimit (0, 15, (int) e.channel) + 1;
    const auto velocity = (juce::uint8) juce::jlimit (0, 127, juce::roundToInt (e.velocity * 127.0));
    if (header.type == CLAP_EVENT_NOTE_ON)
        // A note-on of velocity zero is a quiet hit in CLAP, never a note-off.
        midi.addEvent (juce::MidiMessage::noteOn (channel, e.key, (juce::uint8) std::max<int> (1, velocity)), offset);
    else
        midi.addEvent (juce::MidiMessage::noteOff (channel, e.key, velocity), offset);
}

void ClapInstance::render (float* const* channels, uint32_t from, uint32_t to)
{
    if (to > from)
    {
        juce::AudioBuffer<float> view (channels, 2, (int) from, (int) (to - from));
        view.clear();
        processor->processBlock (view, midi);
        midi.clear();
    }
}

clap_process_status ClapInstance::process (const clap_process_t& block)
{
    if (block.audio_outputs_count < 1 || block.audio_outputs[0].channel_count < 2 || block.audio_outputs[0].data32 == nullptr)
        return CLAP_PROCESS_ERROR;
    juce::ScopedNoDenormals noDenormals;
    auto* const* channels = block.audio_outputs[0].data32;
    const uint32_t frames = block.frames_count;
    const auto* events = block.in_events;
    const uint32_t count = events != nullptr ? events->size (events) : 0u;

    midi.clear();
    uint32_t start = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const auto* header = events->get (events, i);
        if (header == nullptr || header->space_id != CLAP_CORE_EVENT_SPACE_ID)
            continue;
        const uint32_t at = std::clamp (header->time, start, frames);
        switch (header->type)
        {
            case CLAP_EVENT_PARAM_VALUE:
                // The block up to here plays with the value before; the change lands on its sample.
                render (channels, start, at);
                start = at;
                applyParam (*header);
                break;
            case CLAP_EVENT_NOTE_ON:
            case CLAP_EVENT_NOTE_OFF:
            case CLAP_EVENT_MIDI:
                addNote (*header, (int) (at - start));
                break;
            default:
                break;
        }
    }
    render (channels, start, frames);
    return CLAP_PROCESS_CONTINUE;
}

void ClapInstance::flush (const clap_input_events_t* events)
{
    const uint32_t count = events != nullptr ? events->size (events) : 0u;
    for (uint32_t i = 0; i < count; ++i)
        if (const auto* header = events->get (events, i);
            header != nullptr && header->space_id == CLAP_CORE_EVENT_SPACE_ID && header->type == CLAP_EVENT_PARAM_VALUE)
            applyParam (*header);
}
} // namespace clapadapter
