#pragma once

#include "clap/ClapAudioPorts.h"
#include "clap/ClapEditorWindow.h"
#include "clap/ClapHostOutbox.h"
#include "clap/ClapLatencyNotice.h"
#include "clap/ClapMessagePump.h"
#include "clap/ClapParams.h"
#include "clap/ClapThreadCheck.h"

#include <clap/plugin.h>
#include <clap/stream.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class OrrinthProcessor;

namespace clapadapter
{
// One instance a CLAP host created: the processor behind the plug-in's function table, its
// lifecycle, and the block the host hands over turned into the processor's blocks (notes as
// MIDI at their exact offsets, the block split where a parameter changes, the slots' ports
// as the processor's slot buses).
// "Main thread" below is the host's main thread, which is the framework's message thread here:
// the instance starts the framework on the thread that creates it.
class ClapInstance
{
public:
    // Main thread: the host's view of a new instance; the processor comes with init.
    ClapInstance (const clap_plugin_descriptor_t&, const clap_host_t*);
    ~ClapInstance();

    // Any thread: the function table the host calls; plugin_data points back here.
    const clap_plugin_t* plugin() const noexcept { return &table; }
    static ClapInstance& of (const clap_plugin_t* p) noexcept { return *static_cast<ClapInstance*> (p->plugin_data); }

    // Main thread: the processor, and what the host offers (timers, thread checks, flushes).
    bool init();
    bool activate (double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    bool saveState (const clap_ostream_t&);
    // False, with the recipe as it was, when the stream breaks off or holds no readable recipe.
    bool loadState (const clap_istream_t&);
    uint32_t latency() const;
    const ClapParams& params() const noexcept { return *paramTable; }
    MessagePump* messagePump() noexcept { return pump.get(); }

    // Main thread: the editor in the host's window (see EditorWindow); only an embedded X11
    // window, and only while the host's timer runs the window's events.
    bool guiSupported (const char* api, bool floating) const;
    bool createGui (const char* api, bool floating);
    void destroyGui();
    EditorWindow* gui() noexcept { return window.get(); }

    // Any thread: the host's thread-check, where it offers one (debug builds only).
    const ThreadCheck& threads() const noexcept { return check; }

    // Audio thread.
    void reset();
    clap_process_status process (const clap_process_t&);
    // Audio thread while active, else the main thread: parameter changes without audio, and
    // the instrument's own edits out to the host.
    void flush (const clap_input_events_t*, const clap_output_events_t*);

private:
    void applyParam (const clap_event_header_t&);
    void addNote (const clap_event_header_t&, int offset);
    // Audio thread: frames [from, to) of the block, with the trigger's input and the notes gathered.
    void render (const clap_process_t&, uint32_t from, uint32_t to);

    juce::ScopedJuceInitialiser_GUI framework; // before the processor, gone after it
    const clap_host_t* host;
    clap_plugin_t table {};
    ThreadCheck check;
    std::unique_ptr<MessagePump> pump;
    std::unique_ptr<OrrinthProcessor> processor;
    std::unique_ptr<ClapParams> paramTable;
    std::unique_ptr<HostOutbox> outbox; // after the parameters it names, gone before them
    std::unique_ptr<LatencyNotice> latencyNotice;
    std::unique_ptr<EditorWindow> window; // gone before the processor
    std::atomic<bool> active { false }; // written on the main thread, read by a flush on either
    juce::MidiBuffer midi;
    OutputChannels outputs; // this block's, audio thread only (prepared on activation)
};
} // namespace clapadapter
