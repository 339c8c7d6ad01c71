/*
 * Looks up the JACK calls in the libjack already in the process, then opens a short-lived client
 * to list output ports, keep those belonging to this process and cut their links to the target
 * client. If a lookup or the client open fails, no connection is touched. Port lists, client and
 * library handle are released in reverse order of being acquired.
 */
#include "standalone/JackOutputs.h"

#include <jack/jack.h>

#include <dlfcn.h>
#include <unistd.h>

namespace jackoutputs
{
namespace
{
template <typename Fn>
Fn* find (void* lib, const char* name)
{
    return reinterpret_cast<Fn*> (dlsym (lib, name));
}

// True when the JACK client of that name is this process (JACK2 and PipeWire tell the pid; where
// they cannot, the first instance's name is taken as ours).
bool isOurs (void* lib, const juce::String& client)
{
    if (auto* pidOf = find<int (const char*)> (lib, "jack_get_client_pid"))
        if (const int pid = pidOf (client.toRawUTF8()); pid > 0)
            return pid == (int) getpid();
    // An exact match, so a client with a "-01" suffix is not ours on this path.
    return client == JucePlugin_Name;
}
} // namespace

void disconnectFrom (const juce::String& target)
{
    // RTLD_NOLOAD gives a handle only if the library is already loaded; it adds a reference, which
    // dlclose drops at the end.
    void* lib = dlopen ("libjack.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (lib == nullptr)
        return;

    auto* open = find<jack_client_t* (const char*, jack_options_t, jack_status_t*, ...)> (lib, "jack_client_open");
    auto* close = find<int (jack_client_t*)> (lib, "jack_client_close");
    auto* getPorts = find<const char** (jack_client_t*, const char*, const char*, unsigned long)> (lib, "jack_get_ports");
    auto* byName = find<jack_port_t* (jack_client_t*, const char*)> (lib, "jack_port_by_name");
    auto* connections = find<const char** (const jack_client_t*, const jack_port_t*)> (lib, "jack_port_get_all_connections");
    auto* disconnect = find<int (jack_client_t*, const char*, const char*)> (lib, "jack_disconnect");
    auto* release = find<void (void*)> (lib, "jack_free");

    if (open != nullptr && close != nullptr && getPorts != nullptr && byName != nullptr && connections != nullptr
        && disconnect != nullptr && release != nullptr)
    {
        jack_status_t status {};
        if (auto* client = open ("OrrinthPatch", JackNoStartServer, &status))
        {
            // Other instances' ports match this pattern too, hence the isOurs check on each one.
            const juce::String pattern = juce::String ("^") + JucePlugin_Name + "(-[0-9]+)?:out_";
            if (const char** ports = getPorts (client, pattern.toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput))
            {
                for (auto** port = ports; *port != nullptr; ++port)
                {
                    if (! isOurs (lib, juce::String (*port).upToFirstOccurrenceOf (":", false, false)))
                        continue;
                    // The "all" variant also reports links of ports this temporary client does not
                    // own; null means there are none.
                    if (const char** others = connections (client, byName (client, *port)))
                    {
                        // Compares the client part only: "system:playback_1" matches target
                        // "system".
                        for (auto** other = others; *other != nullptr; ++other)
                            if (juce::String (*other).upToFirstOccurrenceOf (":", false, false) == target)
                                disconnect (client, *port, *other);
                        release (others);
                    }
                }
                release (ports);
            }
            close (client);
        }
    }
    dlclose (lib);
}
} // namespace jackoutputs
