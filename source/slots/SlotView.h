#pragma once

// What the editor needs to draw one slot's waveform on the time axis all slots share.
struct SlotView
{
    int numSamples = 0;        // samples in the slot's buffer
    double sampleRate = 44100.0;
    double playbackRate = 1.0; // the slot's tune as a reading-speed factor
    float offsetMs = 0.0f;     // the slot's time offset
    int onsetSample = 0;       // where the hit starts, from the slot's analysis
};
