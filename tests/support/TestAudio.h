#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace testaudio
{
// Writes a buffer with the real encoder chosen by the file's extension (wav, aiff, flac, ogg).
bool writeAudioFile (const juce::File&, const juce::AudioBuffer<float>&, double sampleRate, int bitsPerSample = 24);

// A decaying sine, the simplest kick-like test signal.
juce::AudioBuffer<float> decayingSine (int channels, int numSamples, double sampleRate, double hz, float level = 0.5f);

// A kick body at 44.1 kHz: a sine falling from 110 Hz towards `hz`, dying away over `seconds`;
// `dc` adds an offset.
juce::AudioBuffer<float> kickBody (double hz, double seconds, float level, double dc = 0.0);

// A click at 44.1 kHz: 4 ms of a bright 4.5 kHz burst with a little noise, nothing below.
juce::AudioBuffer<float> clickBurst (float level);

// The other kinds of one-shot a producer keeps beside kicks, at 44.1 kHz, each made of what
// gives it its character: a full kick (a body falling from 300 Hz to `hz` with a short click on
// top), an 808 sub (a long, nearly pure sine), a closed hat (noise above 7 kHz), a snare (a
// 190 Hz tone under a burst of noise above 1.5 kHz) and a clap (three quick bursts of noise
// around 1.5 kHz and a short tail).
juce::AudioBuffer<float> fullKick (double hz, float level);
juce::AudioBuffer<float> sub808 (double hz, float level);
juce::AudioBuffer<float> closedHat (float level);
juce::AudioBuffer<float> snare (float level);
juce::AudioBuffer<float> clap (float level);

// Whether two buffers hold the same channels and samples, bit for bit.
bool sameAudio (const juce::AudioBuffer<float>&, const juce::AudioBuffer<float>&);

// A fresh folder under the temporary directory, deleted when the object goes.
struct TempFolder
{
    TempFolder();
    ~TempFolder();
    juce::File file (const juce::String& name) const { return dir.getChildFile (name); }
    juce::File dir;
};
} // namespace testaudio
