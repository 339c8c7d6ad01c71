#pragma once

// How the trigger listens: a plain record the audio thread copies as a whole.
struct TriggerSettings
{
    float thresholdDb = -36.0f;  // the band's level a hit must reach, dBFS
    float sensitivity = 0.5f;    // 0..1: how readily a hit re-arms on a tail and passes the template match
    float retriggerMs = 40.0f;   // no second hit closer than this after one
    float bandHz = 2000.0f;      // the top of the band a kick's attack is listened for in (from 150 Hz)
    float dynamics = 1.0f;       // 0 every hit at full velocity .. 1 the velocity follows the hit's level
    float minVelocity = 0.05f;   // the softest velocity a hit plays at, 0..1
};
