#pragma once

#include <array>

// The clean read's low-pass: a Kaiser-windowed sinc (beta 11.7, about 115 dB of stopband) cut at
// 0.954 of the Nyquist frequency of whichever rate is lower, reaching 32 samples of that rate to
// either side. Its pass band ends at 0.408 of the rate and its stop band begins at 0.535, so a
// 44.1 kHz read stays flat to 18 kHz while nothing folds back under 20 kHz.
//
// The table holds the kernel's right half as one cubic per 1/64 of a sample, four coefficients
// side by side (c0 + c1 t + c2 t^2 + c3 t^3 for t from 0 to 1), so that one 16-byte load fetches
// a tap's segment. A cubic through the kernel's values and slopes at both ends of so short a
// segment stays within float rounding (1e-7) of it, and the table (32 kB) in the first-level cache,, where a straight line between entries would leave
// images near -95 dBc. The last segment is zero, a guard for taps at or past the kernel's reach.
namespace cleankernel
{
inline constexpr int halfWidth = 32;        // samples of the lower rate to either side
inline constexpr int segmentsPerSample = 64;
inline constexpr int segments = halfWidth * segmentsPerSample; // the zero guard follows them
inline constexpr double cutoff = 0.954;     // of the lower rate's Nyquist frequency
inline constexpr double beta = 11.7;

// Built during static initialisation, so the audio thread never pays for it.
alignas (16) extern const std::array<float, 4 * (segments + 1)> cubics;

// The kernel itself in double, for building the table and for checking it. Any thread.
double at (double distance) noexcept;
} // namespace cleankernel
