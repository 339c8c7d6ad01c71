#pragma once

#include <juce_core/juce_core.h>

// The Standalone's own JACK output ports, reached through libjack loaded at run time (the
// framework's JACK device opens the library; nothing here links against it).
namespace jackoutputs
{
// Removes the connections of this process's JACK output ports (client "Orrinth", or
// "Orrinth-NN" when another instance took that name) to the ports of one client, the output
// device the framework connects them to as it opens; connections to any other client stay.
// Does nothing without a JACK server. Message thread.
void disconnectFrom (const juce::String& client);
} // namespace jackoutputs
