#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// What tells one finished kick from another, measured the way a producer hears it: where its
// pitch is and how long it glides, how its level falls and in what shape, how hard it starts
// and clicks, how bright and how dense it is, how loud, and whether it has died away before the
// cook's closing fade. Plain data; any thread.
struct KickMeasures
{
    bool audible = false;
    double pitch10Hz = 0.0, pitch100Hz = 0.0; // the low end's frequency 10 and 100 ms in; 0 unpitched
    double settledHz = 0.0; // where the pitch ends up, while the kick is still within 30 dB of its peak
    double glideMs = 0.0;   // onset to the last moment the pitch is a semitone or more above settledHz
    double decay20Ms = 0.0, decay40Ms = 0.0; // onset to the last moment above -20 / -40 dB under the peak
    // log2 of (decay40 - decay20) / decay20: 0 for an exponential fall, below for a level held
    // then released, above for a fast first stage over a slow second one.
    double decayShape = 0.0;
    double attackMs = 0.0;  // onset to the first sample at half the peak
    double clickDb = 0.0;   // the energy above 2 kHz in the first 10 ms against all of it, dB
    double centroidHz = 0.0; // the spectral centroid of the first 150 ms
    double densityDb = 0.0; // the spectral flatness of the first 150 ms, 30 Hz-12 kHz (0 dB: white)
    double crestDb = 0.0;   // peak against RMS over the first 200 ms
    double tailDb = -200.0; // the loudest of the 10 ms before the cook's closing fade, dB under the peak
    double loudnessLufs = -100.0; // K-weighted over 400 ms from the onset, of the channels' mean
};

namespace kickmeasures
{
// Any thread but the audio thread (it allocates): the measures of a kick at its own rate,
// the closing fade taken where the cook puts it for that length. Silence and empty audio give
// the neutral record (audible false).
KickMeasures measure (const juce::AudioBuffer<float>&, double sampleRate);

} // namespace kickmeasures
