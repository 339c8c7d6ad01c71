#include "clap/ClapMessagePump.h"

#include <juce_events/juce_events.h>

// The framework's own dispatch step on Linux: it runs the messages and file-descriptor
// callbacks (the X11 connection's among them) that are ready, and says whether there were any.
// The header does not publish it, as applications hand the whole loop to the framework.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace clapadapter
{
namespace
{
// Dispatch steps per timer tick at most; each step runs every descriptor that is ready.
constexpr int stepsPerTick = 64;
bool dispatching = false; // main thread only
} // namespace

MessagePump::MessagePump (const clap_host_t* h) : host (h)
{
    if (host != nullptr && host->get_extension != nullptr)
        timers = static_cast<const clap_host_timer_support_t*> (host->get_extension (host, CLAP_EXT_TIMER_SUPPORT));
    if (timers != nullptr && timers->register_timer != nullptr && timers->unregister_timer != nullptr)
        registered = timers->register_timer (host, periodMs, &id) && id != CLAP_INVALID_ID;
}

MessagePump::~MessagePump()
{
    if (registered)
        timers->unregister_timer (host, id);
}

void MessagePump::onTimer (clap_id timer)
{
    if (registered && timer == id)
        runPending();
}

void MessagePump::runPending()
{
    if (dispatching || ! juce::MessageManager::existsAndIsCurrentThread())
        return;
    dispatching = true;
    for (int step = 0; step < stepsPerTick && juce::dispatchNextMessageOnSystemQueue (true); ++step)
    {
    }
    dispatching = false;
}
} // namespace clapadapter
