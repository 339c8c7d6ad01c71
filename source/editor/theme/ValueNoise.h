#pragma once

// Seeded one-dimensional value noise: the shared source of every hand-drawn wobble. It is a pure
// function of seed and position (no generator, no state), so a shape drawn with the same seed
// looks the same on every repaint, in every instance, on every machine.
namespace theme
{
// Hashed lattice value for seed and integer index, in [-1, 1]. The hash works in wrapping
// unsigned 32-bit arithmetic, so negative seeds and large indices are fine.
float noiseLattice (int seed, int index);

// Smoothstep interpolation between the lattice values around x (x >= 0).
float noise (int seed, float x);
} // namespace theme
