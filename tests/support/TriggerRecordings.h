#pragma once

#include "trigger/TriggerHit.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Recordings made for the trigger, with every kick's position and level known: the test kick
// played by a drummer of uneven time and touch, with snare and hat bleed and noise under it,
// or a full drum mix. Used by the detector's tests and by its accuracy measurement.
namespace triggerrecordings
{
struct Knob
{
    int hits = 40;
    double kickHz = 55.0;
    float spreadDb = 12.0f;    // the kicks' levels are spread over this many dB below the top
    float bleedDb = -10.0f;    // snare and hat peaks against the loudest kick's (0: a full mix)
    bool snare = true, hats = true;
    float noiseDb = -60.0f;    // white noise, dBFS (below -120: none)
    float hatBeforeDb = -200.0f; // a hat struck just before every kick, against that kick's peak (below -120: none)
    double hatBeforeMs = 4.5;    // how long before the kick that hat is struck
    unsigned seed = 1;
    double rate = 44100.0;
};

struct Truth
{
    int sample;  // where the kick's first sample lies
    float level; // its peak, linear
};

struct Recording
{
    juce::AudioBuffer<float> audio; // mono
    std::vector<Truth> kicks;
};

// The recording these knobs describe, at 44.1 kHz.
Recording build (const Knob&);

// How a detection compares with the truth: a hit within 10 ms of a kick is that kick.
struct Score
{
    int found = 0, missed = 0, falseHits = 0;
    double precision = 0.0, recall = 0.0, f = 0.0;
    double medianMs = 0.0, worstMs = 0.0;
    double rankCorrelation = 0.0; // Spearman's, detected velocity against true level
};

Score score (const Recording&, const std::vector<TriggerHit>&, double sampleRate);
} // namespace triggerrecordings
