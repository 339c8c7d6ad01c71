#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

// The Standalone's JACK device with the layers' own outputs: besides the main pair ("out_1",
// "out_2", connected to the chosen client's first two inputs as it opens, as the framework's
// JACK device does), one port pair per slot named after it ("BASE_L", "BASE_R", ... "MYRRH_R"),
// left unconnected for the user to patch. libjack is loaded at run time; without it, or without
// a running server, the type lists no device. Message thread, but for the process callback
// (JACK's thread).
namespace jacklayers
{
inline constexpr const char* typeName = "JACK with layer outputs";

// Message thread: the device type, for the device manager to own.
std::unique_ptr<juce::AudioIODeviceType> createType();

// Any thread: the names of the ports after the main pair, in slot order.
juce::StringArray layerPortNames();
} // namespace jacklayers
