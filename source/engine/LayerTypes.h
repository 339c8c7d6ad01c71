#pragma once

#include <cstdint>

// A layer's region of its sample and its edge fades, fixed when a hit starts.
struct LayerGeom
{
    std::int32_t startIndex = 0;
    std::int32_t direction = 1;
    double span = 0.0;
    double length = 0.0;
    double fadeIn = 0.0;
    double fadeInInv = 0.0;
    double fadeOut = 0.0;
    double fadeOutInv = 0.0;
    bool hasFades = false;
    bool valid = false;
};

// The running state of one hit: distance read from startIndex and the decay envelope's gain.
struct LayerRunner
{
    double pos = 0.0;
    double decayGain = 1.0;
};

// What one live note changes in a layer beyond the settings: its reading speed (transposition,
// pitch wheel, humanize's tune), how far it closes the low-pass, where it starts. The neutral
// value leaves the layer exactly as the settings make it.
struct HitVariation
{
    double pitchRatio = 1.0;
    float lowPassOctaves = 0.0f;
    float startShiftMs = 0.0f;
};

// Everything a renderer precomputes for one layer before its sample loop.
struct LayerParams
{
    double baseStep = 1.0;
    float amplitude = 1.0f;
    double outputRate = 44100.0;
    bool punchOn = false;
    bool cutOn = false;
    double cutoff = 0.0;
    double fadeStart = 0.0;
    LayerGeom geom;
    double envelopeOffset = 0.0;
    float gain = 1.0f;
    bool attackOn = false;
    bool decayOn = false;
    double attackSamples = 0.0;
    double attackInv = 0.0;
    double decayCoef = 1.0;
    bool dropOn = false;
    double dropRatio = 1.0;
    double dropInv = 0.0;
};
