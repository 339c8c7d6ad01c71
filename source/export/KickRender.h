#pragma once

#include "engine/LayerRenderer.h"

#include <vector>

// The stack rendered offline into finished audio, before its level is set: every audible
// layer, master applied, the tail faded where the length ruling cuts it. Every hit plays the
// stack as a MIDI note would (each layer's velocity level, range and tone, and in CHROMATIC
// its transposition), never humanized; the designed cook is the hit without a note, at the hit
// velocity AUDITION plays, so a layer its range leaves out of that hit is left out of the cook.
// Any thread but the audio thread (the renders allocate), while the slots' audio holds still:
// the message thread on the live slots, any thread on a CookedRecipe's.
namespace kickrender
{
struct NoteHit
{
    int velocity = 127; // 1..127
    int note = -1;      // -1: no note (the root, untransposed)
};

struct Rendered
{
    juce::AudioBuffer<float> mix;            // stereo, or mono when folded
    std::vector<int> stemSlots;              // with stems: the slot of each stem
    std::vector<juce::AudioBuffer<float>> stems; // each layer alone, at the mix's length and shaping
};

// How long the hit's kick lasts at the rate: the cook's length ruling (shorter or longer by a
// note's transposition), held within 0.2 s and 10 s; 0 when no layer rules a length.
int lengthFor (const LayerRenderer&, double rate, const NoteHit* = nullptr);

// Renders the hit at the rate. With stems, each audible layer is also kept alone; the mix is
// then their sum in slot order, the very sum the plain render makes. `mono` folds every buffer
// to one channel, the average of left and right. Empty buffers when no layer rules a length.
Rendered render (const LayerRenderer&, int activeSlots, double rate, const NoteHit* hit, bool withStems, bool mono);

// The largest magnitude in the buffer.
float peakOf (const juce::AudioBuffer<float>&);
} // namespace kickrender
