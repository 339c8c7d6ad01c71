#pragma once

#include <vector>

// Pieces of the pitch tracker that the tests look at directly. Nothing outside
// source/analysis needs this header; detectPitch and the pitch texts are the public way in.
namespace pitchdetail
{
// Any thread.
// Rounds to the nearest integer with ties going to the even neighbour (661.5 -> 662,
// 73.5 -> 74, 2.5 -> 2), so the working values do not depend on the FPU's rounding mode.
double roundHalfEven (double x) noexcept;

// The tracker's working values at one sample rate: decimation factor, decimated rate,
// frame length, hop and the lag range (both in decimated samples).
struct WorkingValues
{
    int factor = 1;
    double decimatedRate = 0.0;
    int frameLength = 0;
    int hop = 1;
    int lagMin = 0;
    int lagMax = 0;
};

// Expects a finite rate of at least 1000 Hz; the factor is capped at INT_MAX for absurd rates.
WorkingValues workingValuesFor (double sampleRate) noexcept;

// What one analysed frame says; frames that were never analysed stay invalid.
struct FrameEstimate
{
    double note = 0.0;    // fractional MIDI note number
    double clarity = 0.0; // normalised square difference at the chosen lag
    bool valid = false;
};

struct PitchEstimate
{
    double hz = 0.0;
    double confidence = 0.0;
};

// Turns the per-frame estimates into one pitch: the longest steady stretch of frames wins.
PitchEstimate pitchFromFrames (const std::vector<FrameEstimate>& frames);
} // namespace pitchdetail
