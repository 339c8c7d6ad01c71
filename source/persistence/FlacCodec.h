#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace persistence
{
// Any thread but the audio thread: these allocate.
// A complete 24-bit FLAC stream of the buffer at its own rate and channel count; an empty
// block when the encoder refuses (no samples, or a rate FLAC cannot carry).
juce::MemoryBlock encodeFlac24 (const juce::AudioBuffer<float>&, double sampleRate);

// A FLAC reader over its own copy of the bytes, or nullptr when they are not FLAC.
std::unique_ptr<juce::AudioFormatReader> openFlac (const juce::MemoryBlock&);
} // namespace persistence
