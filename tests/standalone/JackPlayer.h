#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>
#include <vector>

// A JACK client of the test's own on a named server: its one output port "<name>:out" plays a
// recording once when told to, silence before and after, as a player patched into a program's
// inputs would. Message thread, but for its process callback (JACK's thread, which only copies).
class JackPlayer
{
public:
    JackPlayer (const juce::String& server, const juce::String& name, const juce::AudioBuffer<float>& recording);
    ~JackPlayer();

    // Whether the client is in the server's graph.
    bool running() const noexcept { return client != nullptr; }
    // The output port's full name.
    juce::String port() const;
    // Patches the output port into another client's input port; false when JACK refused.
    bool connectTo (const juce::String& input) const;
    // Takes every patch of the output port away.
    void disconnectAll() const;
    // The recording from its first sample, starting at the next cycle.
    void play() noexcept { position.store (0); }
    // Whether the recording has been played to its end.
    bool done() const noexcept { return position.load() >= samples.size(); }

private:
    static int process (unsigned int frames, void* self);

    void* client = nullptr; // jack_client_t, jack_port_t
    void* output = nullptr;
    std::vector<float> samples;
    std::atomic<size_t> position;
};
