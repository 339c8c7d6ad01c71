#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace testaudio
{
// Writes a buffer with the real encoder chosen by the file's extension (wav, aiff, flac, ogg).
bool writeAudioFile (const juce::File&, const juce::AudioBuffer<float>&, double sampleRate, int bitsPerSample = 24);

// A decaying sine, the simplest kick-like test signal.
juce::AudioBuffer<float> decayingSine (int channels, int numSamples, double sampleRate, double hz, float level = 0.5f);

// A fresh folder under the temporary directory, deleted when the object goes.
struct TempFolder
{
    TempFolder();
    ~TempFolder();
    juce::File file (const juce::String& name) const { return dir.getChildFile (name); }
    juce::File dir;
};
} // namespace testaudio
