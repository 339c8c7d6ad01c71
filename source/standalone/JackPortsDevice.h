#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

// The Standalone's own JACK device, with the ports its options ask for beside the main pair
// ("out_1", "out_2", connected to the chosen client's first two inputs as it opens, as the
// framework's JACK device does): the layers' own outputs, one port pair per slot named after it
// ("BASE_L", "BASE_R", ... "MYRRH_R"), and the trigger's inputs ("trigger_in_1",
// "trigger_in_2"), all left unconnected for the user to patch. While only one trigger port is
// patched, both of the processor's input channels hear it. libjack is loaded at run time;
// without it, or without a running server, the type lists no device. Message thread, but for
// the process callback (JACK's thread) and the connection callback (JACK's notification thread).
namespace jackports
{
// The ports beyond the main pair.
struct Ports
{
    bool layerOutputs = false;
    bool triggerInputs = false;
};

// Any thread: the device type's name for these ports, "JACK with layer outputs", "JACK with
// trigger inputs" or "JACK with layer outputs and trigger inputs".
juce::String typeName (Ports);

// Any thread: whether a device type's name is one of this device's.
bool isOwnType (const juce::String& typeName);

// Message thread: the device type, for the device manager to own.
std::unique_ptr<juce::AudioIODeviceType> createType (Ports);

// Any thread: the names of the layers' ports, in slot order.
juce::StringArray layerPortNames();

// Any thread: the names of the trigger's two input ports.
juce::StringArray triggerPortNames();
} // namespace jackports
