#pragma once

#include <clap/entry.h>
#include <clap/events.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <clap/plugin-factory.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

// A small CLAP host, as a DAW drives a plug-in (the tests' and the benchmarks'): the library opened and its entry initialised,
// the factory asked for the instrument, and blocks of events and audio handed to it.
struct ClapLibrary
{
    explicit ClapLibrary (const std::string& path)
    {
        handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
        {
            error = dlerror();
            return;
        }
        entry = static_cast<const clap_plugin_entry_t*> (dlsym (handle, "clap_entry"));
        if (entry == nullptr)
            error = "no clap_entry in " + path;
        else if (entry->init (path.c_str()))
            factory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
        else
            error = "clap_entry's init failed";
    }

    ~ClapLibrary()
    {
        if (entry != nullptr)
            entry->deinit();
        if (handle != nullptr)
            dlclose (handle);
    }

    void* handle = nullptr;
    std::string error; // why there is no factory, when there is none
    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_factory_t* factory = nullptr;
};

// Events in time order for one block.
struct ClapEvents
{
    void note (uint16_t type, uint32_t time, int key, double velocity, int channel = 0)
    {
        auto& e = notes.emplace_back();
        e.header = { sizeof (clap_event_note_t), time, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
        e.note_id = -1;
        e.port_index = 0;
        e.channel = (int16_t) channel;
        e.key = (int16_t) key;
        e.velocity = velocity;
        order.push_back (&e.header);
    }

    void midi (uint32_t time, uint8_t status, uint8_t data1, uint8_t data2)
    {
        auto& e = midis.emplace_back();
        e.header = { sizeof (clap_event_midi_t), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0 };
        e.port_index = 0;
        e.data[0] = status;
        e.data[1] = data1;
        e.data[2] = data2;
        order.push_back (&e.header);
    }

    void param (uint32_t time, clap_id id, double value)
    {
        auto& e = params.emplace_back();
        e.header = { sizeof (clap_event_param_value_t), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
        e.param_id = id;
        e.cookie = nullptr;
        e.note_id = -1;
        e.port_index = e.channel = e.key = -1;
        e.value = value;
        order.push_back (&e.header);
    }

    const clap_input_events_t* list()
    {
        in.ctx = this;
        in.size = [] (const clap_input_events_t* l) { return (uint32_t) static_cast<ClapEvents*> (l->ctx)->order.size(); };
        in.get = [] (const clap_input_events_t* l, uint32_t i) { return static_cast<ClapEvents*> (l->ctx)->order[i]; };
        return &in;
    }

    std::deque<clap_event_note_t> notes;
    std::deque<clap_event_midi_t> midis;
    std::deque<clap_event_param_value_t> params;
    std::vector<const clap_event_header_t*> order;
    clap_input_events_t in {};
};

// The optional host extensions a test's host offers; none by default, as the barest host.
struct HostOffers
{
    bool timers = false;      // timer-support, run by runTimers
    bool params = false;      // params: rescan, clear, request_flush (counted)
    bool gui = false;         // gui: resize requests granted and kept
    bool threadCheck = false; // thread-check: the test's thread is main, process's thread audio
    bool noThreadIsRight = false; // thread-check answering no for every thread, as if all were wrong
    bool latency = false;     // latency: changed (counted)
};

// What the instrument sent the host: its gesture and value events, in order.
struct HostEvent
{
    uint16_t type;
    clap_id id;
    double value;
};

// One instance created through the factory and initialised.
struct ClapInstanceUnderTest
{
    explicit ClapInstanceUnderTest (const ClapLibrary& lib, const char* id, HostOffers hostOffers = {})
        : offers (hostOffers)
    {
        host.clap_version = CLAP_VERSION;
        host.host_data = this;
        host.name = "orrinth-tests";
        host.vendor = "Harrowmill";
        host.url = "";
        host.version = "1";
        host.get_extension = [] (const clap_host_t* h, const char* ext) -> const void*
        { return static_cast<ClapInstanceUnderTest*> (h->host_data)->hostExtension (ext); };
        host.request_restart = [] (const clap_host_t* h) { ++of (h).restartsAsked; };
        host.request_process = [] (const clap_host_t*) {};
        host.request_callback = [] (const clap_host_t*) {};
        if (lib.factory == nullptr)
            return;
        plugin = lib.factory->create_plugin (lib.factory, &host, id);
        if (plugin != nullptr && ! plugin->init (plugin))
        {
            plugin->destroy (plugin);
            plugin = nullptr;
        }
    }

    ~ClapInstanceUnderTest()
    {
        if (plugin == nullptr)
            return;
        if (active)
            plugin->deactivate (plugin);
        plugin->destroy (plugin);
    }

    static ClapInstanceUnderTest& of (const clap_host_t* h) { return *static_cast<ClapInstanceUnderTest*> (h->host_data); }

    const void* hostExtension (const char* ext)
    {
        asked.emplace_back (ext);
        if (offers.timers && std::strcmp (ext, CLAP_EXT_TIMER_SUPPORT) == 0)
            return &timerTable;
        if (offers.params && std::strcmp (ext, CLAP_EXT_PARAMS) == 0)
            return &paramsTable;
        if (offers.gui && std::strcmp (ext, CLAP_EXT_GUI) == 0)
            return &guiTable;
        if (offers.threadCheck && std::strcmp (ext, CLAP_EXT_THREAD_CHECK) == 0)
            return &threadTable;
        if (offers.latency && std::strcmp (ext, CLAP_EXT_LATENCY) == 0)
            return &latencyTable;
        return nullptr;
    }

    // The host's main loop for a while: every registered timer fired at its period.
    void runTimers (int milliseconds)
    {
        const auto* support = extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
        do
        {
            for (const auto& [timerId, period] : timers)
                support->on_timer (plugin, timerId);
            std::this_thread::sleep_for (std::chrono::milliseconds (timers.empty() ? 5 : timers.front().second));
        } while (std::chrono::steady_clock::now() < end);
    }

    template <typename Predicate>
    bool runTimersUntil (Predicate&& done, int maxMilliseconds = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (maxMilliseconds);
        while (! done() && std::chrono::steady_clock::now() < end)
            runTimers (20);
        return done();
    }

    // The host answering a flush request while not processing.
    void flush()
    {
        ClapEvents none;
        extension<clap_plugin_params_t> (CLAP_EXT_PARAMS)->flush (plugin, none.list(), outputs());
    }

    const clap_output_events_t* outputs()
    {
        outEvents.ctx = this;
        outEvents.try_push = [] (const clap_output_events_t* l, const clap_event_header_t* e)
        {
            auto& self = *static_cast<ClapInstanceUnderTest*> (l->ctx);
            if (e->space_id != CLAP_CORE_EVENT_SPACE_ID)
                return true;
            if (e->type == CLAP_EVENT_PARAM_VALUE)
            {
                const auto& v = *reinterpret_cast<const clap_event_param_value_t*> (e);
                self.sent.push_back ({ e->type, v.param_id, v.value });
            }
            else if (e->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || e->type == CLAP_EVENT_PARAM_GESTURE_END)
                self.sent.push_back ({ e->type, reinterpret_cast<const clap_event_param_gesture_t*> (e)->param_id, 0.0 });
            return true;
        };
        return &outEvents;
    }

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return static_cast<const Extension*> (plugin->get_extension (plugin, id));
    }

    bool activate (double rate, uint32_t maxFrames)
    {
        active = plugin->activate (plugin, rate, 1, maxFrames) && plugin->start_processing (plugin);
        return active;
    }

    void deactivate()
    {
        plugin->stop_processing (plugin);
        plugin->deactivate (plugin);
        active = false;
    }

    // One block into `left` and `right` (each at least `frames` long), and into the ports after
    // the main one that `morePorts` holds, as the host set them up.
    clap_process_status process (uint32_t frames, ClapEvents& events, float* left, float* right)
    {
        float* channels[] { left, right };
        // On the stack: the allocation audit counts the host's own allocations too.
        std::array<clap_audio_buffer_t, 16> out {};
        out[0].data32 = channels;
        out[0].channel_count = 2;
        const auto ports = std::min (morePorts.size(), out.size() - 1);
        std::copy_n (morePorts.begin(), ports, out.begin() + 1);
        audioThread = std::this_thread::get_id();
        clap_process_t block {};
        block.steady_time = steady;
        block.frames_count = frames;
        block.audio_outputs = out.data();
        block.audio_outputs_count = (uint32_t) (1 + ports);
        block.audio_inputs = inputs.empty() ? nullptr : inputs.data();
        block.audio_inputs_count = (uint32_t) inputs.size();
        block.in_events = events.list();
        block.out_events = outputs();
        steady += frames;
        return plugin->process (plugin, &block);
    }

    HostOffers offers;
    std::vector<clap_audio_buffer_t> morePorts; // none by default: the main output alone
    std::vector<clap_audio_buffer_t> inputs;    // the trigger's input port, when the test gives it
    int restartsAsked = 0, latencyChanges = 0;
    clap_host_latency_t latencyTable { [] (const clap_host_t* h) { ++of (h).latencyChanges; } };
    clap_host_t host {};
    const clap_plugin_t* plugin = nullptr;
    bool active = false;
    int64_t steady = 0;

    std::vector<std::string> asked; // every host extension the instance asked for
    std::vector<std::pair<clap_id, uint32_t>> timers; // id, period in ms
    clap_id nextTimer = 7;
    std::atomic<int> flushRequests { 0 };
    std::vector<uint32_t> rescans;
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests;
    std::vector<HostEvent> sent;
    clap_output_events_t outEvents {};
    std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id audioThread = std::this_thread::get_id();

    const clap_host_timer_support_t timerTable {
        [] (const clap_host_t* h, uint32_t period, clap_id* timerId)
        {
            auto& self = of (h);
            *timerId = self.nextTimer++;
            self.timers.emplace_back (*timerId, period);
            return true;
        },
        [] (const clap_host_t* h, clap_id timerId)
        {
            auto& t = of (h).timers;
            const auto before = t.size();
            t.erase (std::remove_if (t.begin(), t.end(), [&] (const auto& entry) { return entry.first == timerId; }), t.end());
            return t.size() < before;
        },
    };
    const clap_host_params_t paramsTable {
        [] (const clap_host_t* h, clap_param_rescan_flags flags) { of (h).rescans.push_back (flags); },
        [] (const clap_host_t*, clap_id, clap_param_clear_flags) {},
        [] (const clap_host_t* h) { ++of (h).flushRequests; },
    };
    const clap_host_gui_t guiTable {
        [] (const clap_host_t*) {},
        [] (const clap_host_t* h, uint32_t width, uint32_t height)
        {
            of (h).resizeRequests.emplace_back (width, height);
            return true;
        },
        [] (const clap_host_t*) { return false; },
        [] (const clap_host_t*) { return false; },
        [] (const clap_host_t*, bool) {},
    };
    const clap_host_thread_check_t threadTable {
        [] (const clap_host_t* h) { return ! of (h).offers.noThreadIsRight && std::this_thread::get_id() == of (h).mainThread; },
        [] (const clap_host_t* h) { return ! of (h).offers.noThreadIsRight && std::this_thread::get_id() == of (h).audioThread; },
    };
};

// A byte stream a host keeps a state in; a read may break off (-1) after `failAfter` bytes.
struct ClapStream
{
    std::vector<char> bytes;
    size_t readPos = 0;
    size_t failAfter = SIZE_MAX;

    const clap_ostream_t* out()
    {
        o.ctx = this;
        o.write = [] (const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t
        {
            auto& self = *static_cast<ClapStream*> (s->ctx);
            // A host may take less than it was given; the plug-in writes the rest again.
            const auto n = std::min<uint64_t> (size, 1000);
            self.bytes.insert (self.bytes.end(), static_cast<const char*> (data), static_cast<const char*> (data) + n);
            return (int64_t) n;
        };
        return &o;
    }

    const clap_istream_t* in()
    {
        i.ctx = this;
        i.read = [] (const clap_istream_t* s, void* data, uint64_t size) -> int64_t
        {
            auto& self = *static_cast<ClapStream*> (s->ctx);
            if (self.readPos >= self.failAfter)
                return -1;
            const auto n = std::min<uint64_t> ({ size, self.bytes.size() - self.readPos, self.failAfter - self.readPos });
            if (n > 0) // an empty stream has no bytes to copy from
                std::memcpy (data, self.bytes.data() + self.readPos, n);
            self.readPos += n;
            return (int64_t) n;
        };
        return &i;
    }

    clap_ostream_t o {};
    clap_istream_t i {};
};
