/*
 * Holds the constant tables of callbacks through which a host uses the instrument's extensions,
 * and finds one by its id. The callbacks keep no state: those that need an instance recover it
 * from the plugin pointer and pass the call on to it, its parameter table or its editor window.
 * Port descriptions are the same for every instance and need none. Window calls after create go
 * through windowOf, so one made while no window exists fails or does nothing.
 */
#include "clap/ClapExtensions.h"
#include "clap/ClapAudioPorts.h"
#include "clap/ClapInstance.h"

#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/timer-support.h>

#include <cstring>

namespace clapadapter
{
namespace
{
ClapInstance& self (const clap_plugin_t* p) { return ClapInstance::of (p); }

// Writes no terminator when the name fills the space, so the target must already be zeroed, as
// notePorts does with its info; the last byte is never touched.
void copyName (char* to, const char* name) { std::strncpy (to, name, CLAP_NAME_SIZE - 1); }

// The main stereo output and each slot's own (ClapAudioPorts.h); no audio input.
const clap_plugin_audio_ports_t audioPorts {
    [] (const clap_plugin_t*, bool isInput) -> uint32_t { return isInput ? inputPortCount : outputPortCount; },
    [] (const clap_plugin_t*, uint32_t index, bool isInput, clap_audio_port_info_t* info)
    { return info != nullptr && (isInput ? describeInputPort (index, *info) : describeOutputPort (index, *info)); },
};

// One note input taking CLAP notes or plain MIDI.
const clap_plugin_note_ports_t notePorts {
    [] (const clap_plugin_t*, bool isInput) -> uint32_t { return isInput ? 1u : 0u; },
    [] (const clap_plugin_t*, uint32_t index, bool isInput, clap_note_port_info_t* info)
    {
        // Input port 0 is the only one, matching the count above; any other request leaves info
        // untouched.
        if (! isInput || index != 0 || info == nullptr)
            return false;
        *info = {};
        info->id = 0;
        info->supported_dialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
        info->preferred_dialect = CLAP_NOTE_DIALECT_CLAP;
        copyName (info->name, "Notes");
        return true;
    },
};

// The parameter table is made in init, so these calls depend on that having run. Null value and
// info pointers are turned away here, because the calls behind them take references.
const clap_plugin_params_t params {
    [] (const clap_plugin_t* p) { return self (p).params().count(); },
    [] (const clap_plugin_t* p, uint32_t index, clap_param_info_t* info)
    { return info != nullptr && self (p).params().info (index, *info); },
    [] (const clap_plugin_t* p, clap_id id, double* value) { return value != nullptr && self (p).params().value (id, *value); },
    [] (const clap_plugin_t* p, clap_id id, double value, char* display, uint32_t size)
    { return self (p).params().valueToText (id, value, display, size); },
    [] (const clap_plugin_t* p, clap_id id, const char* display, double* value)
    { return value != nullptr && self (p).params().textToValue (id, display, *value); },
    [] (const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out) { self (p).flush (in, out); },
};

const clap_plugin_state_t state {
    [] (const clap_plugin_t* p, const clap_ostream_t* stream) { return stream != nullptr && self (p).saveState (*stream); },
    [] (const clap_plugin_t* p, const clap_istream_t* stream) { return stream != nullptr && self (p).loadState (*stream); },
};

const clap_plugin_latency_t latency {
    [] (const clap_plugin_t* p) { return self (p).latency(); },
};

const clap_plugin_timer_support_t timerSupport {
    [] (const clap_plugin_t* p, clap_id timer)
    {
        self (p).threads().onMainThread ("timer-support.on_timer");
        // The pump is made in init, and a timer that fires without one is ignored.
        if (auto* pump = self (p).messagePump())
            pump->onTimer (timer);
    },
};

// Every call but create needs the window create made.
EditorWindow* windowOf (const clap_plugin_t* p, const char* call)
{
    // The thread is checked even when there is no window to return; the result is null then, and
    // each caller must test it before use.
    self (p).threads().onMainThread (call);
    return self (p).gui();
}

// Embedded in an X11 window only; a floating window is refused.
const clap_plugin_gui_t gui {
    [] (const clap_plugin_t* p, const char* api, bool floating) { return self (p).guiSupported (api, floating); },
    [] (const clap_plugin_t*, const char** api, bool* floating)
    {
        if (api == nullptr || floating == nullptr)
            return false;
        *api = CLAP_WINDOW_API_X11;
        *floating = false;
        return true;
    },
    [] (const clap_plugin_t* p, const char* api, bool floating) { return self (p).createGui (api, floating); },
    [] (const clap_plugin_t* p) { self (p).destroyGui(); },
    [] (const clap_plugin_t* p, double scale)
    {
        auto* w = windowOf (p, "gui.set_scale");
        return w != nullptr && w->setScale (scale);
    },
    [] (const clap_plugin_t* p, uint32_t* width, uint32_t* height)
    {
        auto* w = windowOf (p, "gui.get_size");
        if (w == nullptr || width == nullptr || height == nullptr)
            return false;
        w->size (*width, *height);
        return true;
    },
    [] (const clap_plugin_t* p)
    {
        auto* w = windowOf (p, "gui.can_resize");
        return w != nullptr && w->canResize();
    },
    [] (const clap_plugin_t* p, clap_gui_resize_hints_t* hints)
    {
        auto* w = windowOf (p, "gui.get_resize_hints");
        if (w == nullptr || hints == nullptr)
            return false;
        w->resizeHints (*hints);
        return true;
    },
    [] (const clap_plugin_t* p, uint32_t* width, uint32_t* height)
    {
        auto* w = windowOf (p, "gui.adjust_size");
        // A window that cannot be resized refuses here and in set_size, leaving the host's numbers
        // as they were.
        if (w == nullptr || width == nullptr || height == nullptr || ! w->canResize())
            return false;
        w->adjust (*width, *height);
        return true;
    },
    [] (const clap_plugin_t* p, uint32_t width, uint32_t height)
    {
        auto* w = windowOf (p, "gui.set_size");
        return w != nullptr && w->canResize() && w->setSize (width, height);
    },
    [] (const clap_plugin_t* p, const clap_window_t* window)
    {
        auto* w = windowOf (p, "gui.set_parent");
        // The handle is a union, so the api name has to match before x11 is read; the tests run
        // left to right and stop at the first failure.
        return w != nullptr && window != nullptr && window->api != nullptr
               && std::strcmp (window->api, CLAP_WINDOW_API_X11) == 0 && w->setParent (window->x11);
    },
    [] (const clap_plugin_t*, const clap_window_t*) { return false; }, // floating only
    [] (const clap_plugin_t*, const char*) {},                          // floating only
    [] (const clap_plugin_t* p)
    {
        auto* w = windowOf (p, "gui.show");
        // The result says whether there was a window to show, not whether it was hidden before.
        if (w != nullptr)
            w->setVisible (true);
        return w != nullptr;
    },
    [] (const clap_plugin_t* p)
    {
        auto* w = windowOf (p, "gui.hide");
        if (w != nullptr)
            w->setVisible (false);
        return w != nullptr;
    },
};
} // namespace

const void* extensionNamed (const char* id)
{
    if (id == nullptr)
        return nullptr;
    // The tables are constants of the library, so the pointers handed out stay valid after this
    // local list is gone. The host casts each back to the type its id stands for, so the compiler
    // would not catch an id paired with the wrong table.
    const std::pair<const char*, const void*> offered[] {
        { CLAP_EXT_AUDIO_PORTS, &audioPorts }, { CLAP_EXT_NOTE_PORTS, &notePorts }, { CLAP_EXT_PARAMS, &params },
        { CLAP_EXT_STATE, &state },            { CLAP_EXT_LATENCY, &latency },
        { CLAP_EXT_TIMER_SUPPORT, &timerSupport }, { CLAP_EXT_GUI, &gui },
    };
    // Ids are matched by content, since the host's string may lie at another address.
    for (const auto& [name, table] : offered)
        if (std::strcmp (name, id) == 0)
            return table;
    return nullptr;
}
} // namespace clapadapter
