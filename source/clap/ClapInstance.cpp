/*
 * Runs one plugin instance: fills the CLAP call table, builds the processor with its helpers in
 * init, and moves state, parameters, notes and audio between host and processor. init must succeed
 * before the other work, and activate before process, which relies on the room prepared there.
 * process splits each block at parameter changes, collecting notes in midi and having render play
 * each stretch into the output channels. The outbox carries the instrument's own changes back,
 * while scoped markers keep the host's changes from being echoed.
 */
#include "clap/ClapInstance.h"
#include "clap/ClapExtensions.h"

#include "persistence/HostBlob.h"
#include "plugin/PluginProcessor.h"

#include <clap/events.h>

#include <algorithm>
#include <cstring>

namespace clapadapter
{
namespace
{
// Room for the notes of a busy block, reserved on activation so the audio thread never grows it.
constexpr int midiBytesReserved = 8192;

ClapInstance& self (const clap_plugin_t* p) { return ClapInstance::of (p); }
} // namespace

// Only the table is filled here; plugin_data ties it to this object, and the processor waits for
// init.
ClapInstance::ClapInstance (const clap_plugin_descriptor_t& descriptor, const clap_host_t* h) : host (h)
{
    table.desc = &descriptor;
    table.plugin_data = this;
    table.init = [] (const clap_plugin_t* p) { return self (p).init(); };
    table.destroy = [] (const clap_plugin_t* p)
    {
        // The thread check has to come first: after the delete nothing of the instance may be
        // touched.
        self (p).threads().onMainThread ("destroy");
        delete &self (p);
    };
    table.activate = [] (const clap_plugin_t* p, double rate, uint32_t minFrames, uint32_t maxFrames)
    { return self (p).activate (rate, minFrames, maxFrames); };
    table.deactivate = [] (const clap_plugin_t* p) { self (p).deactivate(); };
    table.start_processing = [] (const clap_plugin_t* p)
    {
        self (p).threads().onAudioThread ("start_processing");
        return true;
    };
    table.stop_processing = [] (const clap_plugin_t* p) { self (p).threads().onAudioThread ("stop_processing"); };
    table.reset = [] (const clap_plugin_t* p) { self (p).reset(); };
    table.process = [] (const clap_plugin_t* p, const clap_process_t* block)
    { return block != nullptr ? self (p).process (*block) : CLAP_PROCESS_ERROR; };
    table.get_extension = [] (const clap_plugin_t*, const char* id) { return extensionNamed (id); };
    table.on_main_thread = [] (const clap_plugin_t*) {};
}

// The window goes first, then what listens to the processor, then the processor; the timer
// stops before the framework does.
ClapInstance::~ClapInstance()
{
    window.reset();
    latencyNotice.reset();
    outbox.reset();
    processor.reset();
    pump.reset();
}

bool ClapInstance::init()
{
    if (processor != nullptr)
        return true;
    check.attach (host);
    check.onMainThread ("init");
    pump = std::make_unique<MessagePump> (host);
    // Every slot bus on: a port the host leaves without buffers in a block plays its slot in
    // the main mix for that block (see OutputChannels).
    processor = std::make_unique<OrrinthProcessor> (OrrinthProcessor::SlotBuses::offered);
    // The layout must match the ports described to the host: bus 0 for the main mix, then one
    // stereo bus per slot in port order.
    auto everyPort = processor->getBusesLayout();
    for (uint32_t port = 0; port < outputPortCount; ++port)
        everyPort.outputBuses.getReference ((int) port) = juce::AudioChannelSet::stereo();
    everyPort.inputBuses.getReference (0) = juce::AudioChannelSet::stereo(); // the trigger's
    if (! processor->setBusesLayout (everyPort))
        return false;
    processor->startNewRecipe(); // a new instance, as the other formats' factory makes it
    // The outbox needs the table made just before it. It starts listening only now, so the changes
    // of the new recipe are not queued for the host.
    paramTable = std::make_unique<ClapParams> (*processor);
    outbox = std::make_unique<HostOutbox> (*processor, *paramTable, host);
    latencyNotice = std::make_unique<LatencyNotice> (*processor, host, active);
    return true;
}

bool ClapInstance::guiSupported (const char* api, bool floating) const
{
    return api != nullptr && std::strcmp (api, CLAP_WINDOW_API_X11) == 0 && ! floating && pump != nullptr
           && pump->isRunning();
}

bool ClapInstance::createGui (const char* api, bool floating)
{
    check.onMainThread ("gui.create");
    if (processor == nullptr || window != nullptr || ! guiSupported (api, floating))
        return false;
    window = std::make_unique<EditorWindow> (*processor, host);
    // A window without an editor is dropped at once, so a non-null window has one, which its size
    // calls rely on.
    if (! window->isValid())
        window.reset();
    return window != nullptr;
}

void ClapInstance::destroyGui()
{
    check.onMainThread ("gui.destroy");
    window.reset();
}

bool ClapInstance::activate (double sampleRate, uint32_t, uint32_t maxFrames)
{
    check.onMainThread ("activate");
    if (processor == nullptr || sampleRate <= 0.0 || maxFrames == 0)
        return false;
    midi.ensureSize (midiBytesReserved);
    outputs.prepare (maxFrames);
    processor->setRateAndBufferSizeDetails (sampleRate, (int) maxFrames);
    processor->prepareToPlay (sampleRate, (int) maxFrames);
    // Set last on the way up and cleared before the resources go in deactivate; flush reads it to
    // tell which thread it should be on.
    active = true;
    return true;
}

void ClapInstance::deactivate()
{
    check.onMainThread ("deactivate");
    active = false;
    if (processor != nullptr)
        processor->releaseResources();
}

void ClapInstance::reset()
{
    check.onAudioThread ("reset");
    if (processor != nullptr)
        processor->reset();
}

bool ClapInstance::saveState (const clap_ostream_t& stream)
{
    check.onMainThread ("state.save");
    juce::MemoryBlock blob;
    processor->getStateInformation (blob);
    const auto* bytes = static_cast<const char*> (blob.getData());
    size_t written = 0;
    // The stream may take fewer bytes than offered: 40000 bytes at 16384 a time go out as 16384,
    // 16384 and 7232. No progress counts as failure, or the loop might never end.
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
    check.onMainThread ("state.load");
    juce::MemoryOutputStream blob;
    char chunk[16384];
    for (;;)
    {
        const auto n = stream.read (&stream, chunk, sizeof (chunk));
        // Zero marks the end of the stream and a negative result an error, at which point nothing
        // has been applied yet.
        if (n < 0)
            return false;
        if (n == 0)
            break;
        blob.write (chunk, (size_t) n);
    }
    // The processor ignores a damaged blob itself; the same reader tells the host it did.
    if (! persistence::readHostBlob (blob.getData(), blob.getDataSize()).isValid())
        return false;
    {
        // The marker covers just the restore, during which each changed parameter would otherwise
        // be queued for the host; valuesReplaced then asks it to read them all again.
        const HostOutbox::HostState fromHost (*outbox);
        processor->setStateInformation (blob.getData(), (int) blob.getDataSize());
    }
    outbox->valuesReplaced();
    return true;
}

uint32_t ClapInstance::latency() const
{
    // A negative count cast to unsigned would be reported as billions of samples.
    return processor != nullptr ? (uint32_t) std::max (0, processor->getLatencySamples()) : 0u;
}

void ClapInstance::applyParam (const clap_event_header_t& header)
{
    // The cast holds because callers pass only CLAP_EVENT_PARAM_VALUE headers, and the header is
    // that struct's first member.
    const auto& e = reinterpret_cast<const clap_event_param_value_t&> (header);
    if (auto* p = paramTable->find (e.param_id, e.cookie))
    {
        // Must live through apply, whose change comes back through the outbox's listener under
        // this same index.
        const HostOutbox::HostChange fromHost (*outbox, p->getParameterIndex());
        ClapParams::apply (*p, e.value);
    }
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
    // Drops keys outside MIDI's range, which include CLAP's -1 for an unspecified key.
    if (e.key < 0 || e.key > 127)
        return;
    // CLAP counts channels from 0 and JUCE from 1: 9 becomes 10, and the unspecified -1 becomes 1.
    // A velocity of 0.5 becomes 64.
    const int channel = juce::jlimit (0, 15, (int) e.channel) + 1;
    const auto velocity = (juce::uint8) juce::jlimit (0, 127, juce::roundToInt (e.velocity * 127.0));
    if (header.type == CLAP_EVENT_NOTE_ON)
        // A note-on of velocity zero is a quiet hit in CLAP, never a note-off.
        midi.addEvent (juce::MidiMessage::noteOn (channel, e.key, (juce::uint8) std::max<int> (1, velocity)), offset);
    else
        midi.addEvent (juce::MidiMessage::noteOff (channel, e.key, velocity), offset);
}

void ClapInstance::render (const clap_process_t& block, uint32_t from, uint32_t to)
{
    // An empty stretch keeps its notes: with two changes at frame 64, a note between them stays at
    // offset 0 for the stretch that starts there.
    if (to > from)
    {
        juce::AudioBuffer<float> view (outputs.channels(), outputs.count(), (int) from, (int) (to - from));
        view.clear();
        // The trigger's input comes in on the main pair, as the processor shares its channels.
        takeTriggerInput (block, from, to - from, view.getWritePointer (0), view.getWritePointer (1));
        processor->processBlock (view, midi);
        midi.clear();
    }
}

clap_process_status ClapInstance::process (const clap_process_t& block)
{
    check.onAudioThread ("process");
    if (! outputs.take (block))
        return CLAP_PROCESS_ERROR;
    // Has to be set before rendering, as it decides which slots play in the main mix for this
    // block.
    processor->setSlotBusesGiven (outputs.slotsGiven());
    juce::ScopedNoDenormals noDenormals;
    const uint32_t frames = block.frames_count;
    const auto* events = block.in_events;
    const uint32_t count = events != nullptr ? events->size (events) : 0u;

    midi.clear();
    uint32_t start = 0;
    // With 256 frames, a note at 10, a change at 100 and a note at 120, frames 0 to 99 play with
    // the first note; the second waits at offset 20 for the stretch from 100.
    for (uint32_t i = 0; i < count; ++i)
    {
        const auto* header = events->get (events, i);
        if (header == nullptr || header->space_id != CLAP_CORE_EVENT_SPACE_ID)
            continue;
        // Keeps time from running backwards: an event stamped 50 after a change at 64 counts as
        // 64, and one past the block as its end. start is itself a clamped value, so it never
        // exceeds frames.
        const uint32_t at = std::clamp (header->time, start, frames);
        switch (header->type)
        {
            case CLAP_EVENT_PARAM_VALUE:
                // The block up to here plays with the value before; the change lands on its sample.
                render (block, start, at);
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
    render (block, start, frames);
    // Sent after the last stretch so that changes made while rendering can go out with this block.
    outbox->sendTo (block.out_events);
    return CLAP_PROCESS_CONTINUE;
}

void ClapInstance::flush (const clap_input_events_t* events, const clap_output_events_t* out)
{
    if (active)
        check.onAudioThread ("params.flush");
    else
        check.onMainThread ("params.flush");
    if (outbox == nullptr)
        return;
    const uint32_t count = events != nullptr ? events->size (events) : 0u;
    // No audio is rendered here, so only parameter values are taken, in list order and without
    // regard to their times; notes and other events are passed over.
    for (uint32_t i = 0; i < count; ++i)
        if (const auto* header = events->get (events, i);
            header != nullptr && header->space_id == CLAP_CORE_EVENT_SPACE_ID && header->type == CLAP_EVENT_PARAM_VALUE)
            applyParam (*header);
    outbox->sendTo (out);
}
} // namespace clapadapter
