/*
 * Queues the parameter changes and gestures the processor reports and hands them to the host as
 * output events. The listener callbacks all end in post, which filters out the host's own changes,
 * stores one event in a ring and asks the host for a flush; sendTo then empties the ring on the
 * thread that processes or flushes. Posting threads share a lock, while the single reader relies
 * on the ring's own indices.
 */
#include "clap/ClapHostOutbox.h"

namespace clapadapter
{
HostOutbox::HostOutbox (juce::AudioProcessor& p, const ClapParams& table, const clap_host_t* h)
    : processor (p), params (table), host (h)
{
    if (host != nullptr && host->get_extension != nullptr)
        hostParams = static_cast<const clap_host_params_t*> (host->get_extension (host, CLAP_EXT_PARAMS));
    processor.addListener (this);
}

HostOutbox::~HostOutbox()
{
    processor.removeListener (this);
}

void HostOutbox::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float normalised)
{
    post (CLAP_EVENT_PARAM_VALUE, index, normalised);
}

void HostOutbox::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    post (CLAP_EVENT_PARAM_GESTURE_BEGIN, index, 0.0f);
}

void HostOutbox::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    post (CLAP_EVENT_PARAM_GESTURE_END, index, 0.0f);
}

void HostOutbox::valuesReplaced()
{
    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (host, CLAP_PARAM_RESCAN_VALUES);
}

void HostOutbox::post (uint16_t type, int index, float normalised)
{
    if (fromHost.load() == index || restoring.load())
        return;
    auto* p = params.atIndex (index);
    if (p == nullptr)
        return;
    {
        const juce::SpinLock::ScopedLockType lock (writing);
        // The slot is published when scope ends, after the event is written and before the lock
        // opens; the ring itself allows for one writer at a time.
        const auto scope = fifo.write (1);
        if (scope.blockSize1 + scope.blockSize2 == 0)
        {
            droppedCount.fetch_add (1);
            return;
        }
        // The host gets plain values, not the 0 to 1 of the callback; a gesture's value is never
        // sent.
        events[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] =
            { type, params.idAt (index), p, (double) p->convertFrom0to1 (normalised) };
    }
    if (hostParams != nullptr && hostParams->request_flush != nullptr)
        hostParams->request_flush (host);
}

void HostOutbox::sendTo (const clap_output_events_t* out) noexcept
{
    if (out == nullptr || out->try_push == nullptr)
        return;
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);
    int sent = 0;
    for (; sent < size1 + size2; ++sent)
    {
        // The ready events may wrap round the end: with 2 from slot 4094 and 3 from slot 0, the
        // third (sent = 2) is at 0 + 2 - 2 = 0.
        const auto& e = events[(size_t) (sent < size1 ? start1 + sent : start2 + sent - size1)];
        bool taken = false;
        if (e.type == CLAP_EVENT_PARAM_VALUE)
        {
            clap_event_param_value_t v {};
            v.header = { sizeof (v), 0, CLAP_CORE_EVENT_SPACE_ID, e.type, 0 };
            v.param_id = e.id;
            v.cookie = e.cookie;
            v.note_id = -1;
            v.port_index = v.channel = v.key = -1;
            v.value = e.value;
            taken = out->try_push (out, &v.header);
        }
        else
        {
            clap_event_param_gesture_t g {};
            g.header = { sizeof (g), 0, CLAP_CORE_EVENT_SPACE_ID, e.type, 0 };
            g.param_id = e.id;
            taken = out->try_push (out, &g.header);
        }
        if (! taken)
            break;
    }
    // Only what was taken is released, so a refused event comes first next time and a gesture's
    // end cannot overtake its values.
    fifo.finishedRead (sent);
}
} // namespace clapadapter
