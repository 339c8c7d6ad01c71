#pragma once

#include <array>

// What a slot strip carries, as data: the knobs with their captions, value-box widths, face
// and place, and the settings that get a lock diamond. The strip builds, binds and lays out
// its controls from these tables alone.
namespace strip
{
enum class Face
{
    mix,
    shaping,
    velocity // how the layer answers a note's velocity
};

struct KnobEntry
{
    const char* caption;
    const char* key;   // parameter key; the parameter ID adds the slot digit
    int textBoxWidth;
    Face face;
    int row;           // 0-based knob row of its face
    int column;        // 0-based column within that row
    double step;       // one wheel notch or arrow press, in the setting's units; 0: 1 % of the travel
};

inline constexpr int numKnobs = 22;

inline constexpr std::array<KnobEntry, numKnobs> knobTable {{
    { "MIX",    "mix",   66, Face::mix,     0, 0, 0.01 },
    { "TUNE",   "tune",  66, Face::mix,     0, 1, 0.1 },
    { "TIME",   "off",   66, Face::mix,     0, 2, 1.0 },
    { "EQ LO",  "eqlo",  62, Face::mix,     1, 0, 0.5 },
    { "EQ MID", "eqmid", 62, Face::mix,     1, 1, 0.5 },
    { "EQ HI",  "eqhi",  62, Face::mix,     1, 2, 0.5 },
    { "HP",     "hp",    52, Face::mix,     2, 0, 0.0 },
    { "LP",     "lp",    52, Face::mix,     2, 1, 0.0 },
    { "DRV",    "drive", 52, Face::mix,     2, 2, 1.0 },
    { "CLIP",   "clip",  52, Face::mix,     2, 3, 1.0 },
    { "ATTACK", "atk",   52, Face::shaping, 0, 0, 0.0 },
    { "DECAY",  "dec",   52, Face::shaping, 0, 1, 0.0 },
    { "DROP",   "pdrp",  52, Face::shaping, 0, 2, 0.5 },
    { "D-TIME", "pdrt",  52, Face::shaping, 0, 3, 0.0 },
    { "GAIN",   "gain",  62, Face::shaping, 1, 0, 0.5 },
    { "START",  "strt",  62, Face::shaping, 1, 1, 0.1 },
    { "END",    "end",   62, Face::shaping, 1, 2, 0.1 },
    { "VEL LO", "vlo",   62, Face::velocity, 0, 0, 1.0 },
    { "VEL HI", "vhi",   62, Face::velocity, 0, 1, 1.0 },
    { "FADE",   "vfade", 62, Face::velocity, 0, 2, 1.0 },
    { "SENS",   "vsens", 62, Face::velocity, 1, 0, 1.0 },
    { "TONE",   "vtone", 62, Face::velocity, 1, 2, 0.05 },
}};

// A knob row: its height, the caption strip at its bottom, and how many columns share it.
struct KnobRow
{
    int height, captionHeight, columns;
};

inline constexpr int rowsPerFace = 3;

// The shaping face has no third row, but keeps its height free so the toggle row sits at the
// same place on both faces.
inline constexpr std::array<KnobRow, rowsPerFace> mixRows {{ { 90, 14, 3 }, { 75, 13, 3 }, { 75, 13, 4 } }};
inline constexpr std::array<KnobRow, rowsPerFace> shapingRows {{ { 90, 14, 4 }, { 75, 13, 3 }, { 75, 13, 0 } }};
// The velocity face's third row shows the range it plays over instead of knobs.
inline constexpr std::array<KnobRow, rowsPerFace> velocityRows {{ { 90, 14, 3 }, { 75, 13, 3 }, { 75, 13, 0 } }};

} // namespace strip
