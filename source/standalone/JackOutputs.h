#pragma once

#include <juce_core/juce_core.h>

// The Standalone's own JACK output ports, reached through libjack loaded at run time (the
// framework's JACK device opens the library; nothing here links against it).
namespace jackoutputs
{
// Removes every connection of this process's JACK output ports (client "Orrinth", or
// "Orrinth-NN" when another instance took that name). Does nothing without a JACK server.
// Message thread.
void disconnectAll();
} // namespace jackoutputs
