/*
 * Attaches to the processor for its own lifetime; each change report passes through one filter,
 * then the instance's active flag picks the host call.
 */
#include "clap/ClapLatencyNotice.h"

namespace clapadapter
{
LatencyNotice::LatencyNotice (juce::AudioProcessor& p, const clap_host_t* clapHost, const std::atomic<bool>& isActive)
    : processor (p), host (clapHost), active (isActive)
{
    if (host != nullptr && host->get_extension != nullptr)
        hostLatency = static_cast<const clap_host_latency_t*> (host->get_extension (host, CLAP_EXT_LATENCY));
    processor.addListener (this);
}

LatencyNotice::~LatencyNotice()
{
    processor.removeListener (this);
}

void LatencyNotice::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // The host's calls are for its main thread, which is the framework's message thread here.
    if (! details.latencyChanged || host == nullptr || ! juce::MessageManager::existsAndIsCurrentThread())
        return;
    // The restart request goes to the host itself, so this branch works without the latency
    // extension; the other branch needs it and does nothing when it is absent.
    if (active.load())
    {
        if (host->request_restart != nullptr)
            host->request_restart (host);
    }
    else if (hostLatency != nullptr && hostLatency->changed != nullptr)
        hostLatency->changed (host);
}
} // namespace clapadapter
