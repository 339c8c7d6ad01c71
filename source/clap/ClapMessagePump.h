#pragma once

#include <clap/ext/timer-support.h>
#include <clap/host.h>

namespace clapadapter
{
// The framework's message queue on Linux (its timers, asynchronous messages and the window's
// X11 events) driven from the host's timer-support on the host's main thread, which is the
// framework's message thread here. Nothing else runs that queue: without timer-support the
// framework's timers and asynchronous work wait, and the instance offers no window.
class MessagePump
{
public:
    // How often the queue is run; a host may choose a longer period.
    static constexpr uint32_t periodMs = 15;

    // Main thread (the instance's init): registers a timer with the host when it offers them.
    explicit MessagePump (const clap_host_t*);
    // Main thread.
    ~MessagePump();

    // Main thread: whether the host runs the timer.
    bool isRunning() const noexcept { return registered; }
    // Main thread: the host's timer fired; runs what the queue holds, if the timer is this one.
    void onTimer (clap_id timer);

    // Main thread: runs the messages and window events waiting now, a bounded number of them
    // so a queue that keeps refilling itself never holds up the host; nothing when called from
    // inside a message the queue is handling already.
    static void runPending();

private:
    const clap_host_t* host;
    const clap_host_timer_support_t* timers = nullptr;
    clap_id id = CLAP_INVALID_ID;
    bool registered = false;
};
} // namespace clapadapter
