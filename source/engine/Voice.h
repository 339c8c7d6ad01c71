#pragma once

#include "engine/FXState.h"
#include "engine/Glide.h"
#include "engine/LayerTypes.h"
#include "engine/SampleReader.h"

// The playback state of one slot's running hit and release tail. Touched only by the audio
// thread, and by the message thread under the sample lock when the slot's sample is swapped.
struct Voice
{
    double position = -1.0;
    int delaySamples = 0;
    double elapsed = 0.0;
    float velocity = 1.0f;
    FXState fx;
    LayerGeom geom;
    LayerRunner runner;
    bool releasing = false;
    HitVariation variation; // what the note that started the hit changes in it
    int take = 0;           // the slot's alternate the hit reads: 0 its own sample

    // The clean engine's glides of the hit's level (mix, velocity, polarity) and gain.
    Glide levelGlide, gainGlide;

    // The band-limited read's state for this slot's layers (the hit and its release tail,
    // which nearly always read at the same speed).
    SincReader sinc;

    // Frozen copy of the previous hit, fading out over 4 ms after a retrigger.
    LayerGeom releaseGeom;
    LayerRunner releaseRunner;
    double releaseElapsed = 0.0;
    float releaseVelocity = 1.0f;
    double releaseCutoff = 0.0;
    double releaseFadeStart = 0.0;
    FXState releaseFx;
    float releaseGain = 1.0f;
    float releaseGainStep = 0.0f;
    HitVariation releaseVariation;
    int releaseTake = 0;
    Glide releaseLevelGlide, releaseGainGlide;

};
