#pragma once

#include "clap/ClapParams.h"

#include <clap/events.h>
#include <clap/ext/params.h>
#include <clap/host.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace clapadapter
{
// What the instrument changes by itself (a knob turned in its window, a tool's edits, an undo,
// a toggle telling its held value) on its way to the host: the gesture's begin, its values and
// its end, kept in order until the host's next process or flush takes them as output events,
// so host undo and automation recording see every edit. The host is asked for a flush at each,
// so they reach it whether or not it is processing. What the host itself set is not sent back.
class HostOutbox : private juce::AudioProcessorListener
{
public:
    // Main thread (the instance's init): listens to the processor from now on.
    HostOutbox (juce::AudioProcessor&, const ClapParams&, const clap_host_t*);
    // Main thread.
    ~HostOutbox() override;

    // Audio thread while active, else the main thread (process and flush): every waiting event
    // into the host's list, oldest first; what the list refuses waits for the next call. No
    // allocation and no lock.
    void sendTo (const clap_output_events_t*) noexcept;

    // The thread applying the host's own change: while one is held, that parameter's change is
    // the host's, and nothing goes back for it.
    struct HostChange
    {
        HostChange (HostOutbox& o, int index) noexcept : outbox (o) { outbox.fromHost.store (index); }
        ~HostChange() { outbox.fromHost.store (-1); }
        HostOutbox& outbox;
    };
    // Main thread: the same for every parameter while a state the host gave is restored.
    struct HostState
    {
        explicit HostState (HostOutbox& o) noexcept : outbox (o) { outbox.restoring.store (true); }
        ~HostState() { outbox.restoring.store (false); }
        HostOutbox& outbox;
    };

    // Main thread: after a state the host loaded, the host reads every value again.
    void valuesReplaced();

    // Any thread: events the box had no room for since it was made (it holds `capacity`).
    int dropped() const noexcept { return droppedCount.load(); }
    static constexpr int capacity = 4096;

private:
    struct Event
    {
        uint16_t type;
        clap_id id;
        void* cookie;
        double value;
    };

    // Any thread but the audio thread's own host changes, which are ignored before any lock.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float normalised) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void post (uint16_t type, int index, float normalised);

    juce::AudioProcessor& processor;
    const ClapParams& params;
    const clap_host_t* host;
    const clap_host_params_t* hostParams = nullptr;
    std::atomic<int> fromHost { -1 };
    std::atomic<bool> restoring { false };
    std::atomic<int> droppedCount { 0 };
    juce::SpinLock writing; // between the threads that post; the reader takes no lock
    juce::AbstractFifo fifo { capacity };
    std::array<Event, (size_t) capacity> events {};
};
} // namespace clapadapter
