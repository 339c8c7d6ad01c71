/*
 * Plays the first channel of a recording through a single JACK output port. The constructor copies
 * the samples, then opens, sets up and activates a client, after which JACK calls process() from
 * its own thread. The atomic position is what that callback works from: it starts at the end of
 * the samples, so the port is silent until the position is moved back. The client pointer stays
 * null unless the whole setup worked, and the other methods test it before using JACK.
 */
#include "JackPlayer.h"

#include <jack/jack.h>

#include <algorithm>

namespace
{
jack_client_t* jackOf (void* client)
{
    return static_cast<jack_client_t*> (client);
}
} // namespace

JackPlayer::JackPlayer (const juce::String& server, const juce::String& name, const juce::AudioBuffer<float>& recording)
    : samples (recording.getReadPointer (0), recording.getReadPointer (0) + recording.getNumSamples()),
      position ((size_t) recording.getNumSamples())
{
    jack_status_t status {};
    // Fails instead of starting a server or accepting a changed name, so the player is on the
    // named server under exactly this name or not at all.
    auto* jack = jack_client_open (name.toRawUTF8(), (jack_options_t) (JackNoStartServer | JackServerName | JackUseExactName),
                                   &status, server.toRawUTF8());
    if (jack == nullptr)
        return;
    output = jack_port_register (jack, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (output == nullptr || jack_set_process_callback (jack, &JackPlayer::process, this) != 0 || jack_activate (jack) != 0)
    {
        // The member is not set yet, so the destructor would not close this client.
        jack_client_close (jack);
        return;
    }
    client = jack;
}

JackPlayer::~JackPlayer()
{
    if (client != nullptr)
    {
        // Stops the callbacks first, as process() reads members that are about to go.
        jack_deactivate (jackOf (client));
        jack_client_close (jackOf (client));
    }
}

juce::String JackPlayer::port() const
{
    return output != nullptr ? juce::String (jack_port_name (static_cast<jack_port_t*> (output))) : juce::String();
}

bool JackPlayer::connectTo (const juce::String& input) const
{
    // JACK also reports an error for a connection that already exists, so a second identical call
    // returns false.
    return client != nullptr && jack_connect (jackOf (client), port().toRawUTF8(), input.toRawUTF8()) == 0;
}

void JackPlayer::disconnectAll() const
{
    if (client != nullptr)
        jack_port_disconnect (jackOf (client), static_cast<jack_port_t*> (output));
}

int JackPlayer::process (unsigned int frames, void* arg)
{
    auto& self = *static_cast<JackPlayer*> (arg);
    auto* out = static_cast<float*> (jack_port_get_buffer (static_cast<jack_port_t*> (self.output), frames));
    // Read once and held to the size, so the subtraction below cannot wrap. With 1000 samples,
    // position 900 and 256 frames, 100 samples are copied and 156 zeros follow.
    const auto from = std::min (self.position.load(), self.samples.size());
    const auto n = std::min ((size_t) frames, self.samples.size() - from);
    std::copy_n (self.samples.data() + from, n, out);
    std::fill (out + n, out + frames, 0.0f);
    if (n > 0) // at the end nothing is stored, so a play() at that moment is never undone
        self.position.store (from + n);
    return 0;
}
