#pragma once

#include "params/LiveParams.h"

#include <cstdint>

// How one note plays the stack, beyond starting it: each layer's level for the note's velocity
// (sensitivity, and a velocity range whose edges may fade), how far a soft note closes the
// layer's low-pass, the transposition of CHROMATIC notes and the pitch wheel, and humanize's
// small per-hit changes. Every default gives what a note did before these existed: the level
// is the velocity, nothing else moves. Pure functions of the live values; any thread (the
// audio thread calls them per note and per block: nothing allocates or waits).
namespace noterules
{
inline constexpr int maxTransposition = 24; // semitones either way
inline constexpr double bendRange = 2.0;    // semitones at either end of the wheel

// A layer's level for a note: `velocity` is the note's velocity as a level (MIDI / 127), with
// the layer's sensitivity and range applied; 0 when the range leaves the layer out.
float layerLevel (const LiveParams&, int slot, float velocity);

// The gain of a velocity range: 1 inside, 0 outside (and everywhere when low is above high),
// rising linearly over `fade` steps inside each edge that is not an end of the scale.
float rangeGain (float low, float high, float fade, int midiVelocity);

// How many octaves a note closes the layer's low-pass: the full amount at velocity 1, none at 127.
float toneOctaves (const LiveParams&, int slot, float velocity);

// The semitones a note is played at in CHROMATIC mode (note - root, held to +-24); 0 in
// ONE-SHOT mode and for hits that come from no note (-1).
int transposition (const LiveParams&, int note);

// The pitch wheel's 14-bit value as semitones, +-2 at its ends, 0 in its centre (8192).
double bendSemitones (int wheelValue);

// One layer's humanize draw for a hit; neutral when humanize is off.
struct Humanized
{
    float gain = 1.0f;     // level change, as a factor
    float startMs = 0.0f;  // start moved by this much
    double cents = 0.0;    // tune change
};

// The same seed, hit key and slot always give the same draw; the hit key tells hits apart (the
// hit's place on the timeline, so a bounce repeats).
Humanized humanize (const LiveParams&, int slot, std::uint64_t hitKey);
} // namespace noterules
