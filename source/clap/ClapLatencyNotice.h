#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <clap/host.h>
#include <clap/ext/latency.h>

#include <atomic>

namespace clapadapter
{
// Tells the host when the instrument's latency moves (the engine switched, the trigger on or
// off). A host reads the latency only while the instance is inactive: while active the notice
// asks for a restart, else it goes through the host's latency extension (none offered: the host
// reads it at the next activation anyway). Main thread.
class LatencyNotice : private juce::AudioProcessorListener
{
public:
    LatencyNotice (juce::AudioProcessor&, const clap_host_t*, const std::atomic<bool>& active);
    ~LatencyNotice() override;

private:
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    juce::AudioProcessor& processor;
    const clap_host_t* host;
    const clap_host_latency_t* hostLatency = nullptr;
    const std::atomic<bool>& active;
};
} // namespace clapadapter
