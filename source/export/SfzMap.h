#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The multisample's map: which file each key and velocity plays, written as an SFZ file with
// the standard opcodes only. Any thread.
namespace sfzmap
{
struct VelocityStep
{
    int low, high; // inclusive, within 1..127
};

// 1..127 split into `steps` ranges as even as whole velocities allow, each ending at
// round(127 * k / steps): no gaps, no overlaps.
std::vector<VelocityStep> velocitySteps (int steps);

struct Region
{
    juce::String sample; // the file's name, beside the SFZ
    int lowKey = 0, highKey = 127, keyCenter = 60;
    int lowVelocity = 1, highVelocity = 127;
    // The level at the range's low end relative to its high end, where the file was rendered:
    // the sampler slides between them inside the range. 1 leaves the range flat.
    float lowEndGain = 1.0f;
    // One turn of a round robin: the sampler plays the regions of one key and velocity in turn,
    // position 1..length. A length of 0 leaves the region out of any round robin.
    int seqLength = 0, seqPosition = 0;
};

struct Instrument
{
    juce::String title;
    bool followsKeys = false;  // CHROMATIC: keys transpose; otherwise every key plays the kick as it is
    double releaseSeconds = -1; // a note-off fades the kick over this time; <0: it plays to its end
    std::vector<Region> regions;
};

// The SFZ text: a comment naming the kick, one <group> with what every region shares, then a
// <region> per file.
juce::String toSfz (const Instrument&);
} // namespace sfzmap
