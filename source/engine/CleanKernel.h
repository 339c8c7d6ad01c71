#pragma once

#include <array>

// The clean read's low-pass: a Kaiser-windowed sinc (beta 10) cut at 0.954 of the Nyquist
// frequency of whichever rate is lower, reaching 20 samples of that rate to either side. The
// window is lowered by its own edge value, so the kernel reaches zero at its ends instead of
// stepping there. Measured at 44.1 kHz it is flat to 18 kHz within 0.01 dB and folds nothing
// back under 20 kHz above -111 dBc; 16 samples fell short of -100 dBc and 32 bought only more
// margin at half the speed.
//
// The table holds the kernel's right half as one cubic per 1/64 of a sample, four coefficients
// side by side (c0 + c1 t + c2 t^2 + c3 t^3 for t from 0 to 1), so that one 16-byte load fetches
// a tap's segment. A cubic through the kernel's values and slopes at both ends of so short a
// segment stays within float rounding (1e-7) of it, and the table (20 kB) in the first-level cache,, where a straight line between entries would leave
// images near -95 dBc. The last segment is zero, a guard for taps at or past the kernel's reach.
namespace cleankernel
{
inline constexpr int halfWidth = 20;        // samples of the lower rate to either side
inline constexpr int segmentsPerSample = 64;
inline constexpr int segments = halfWidth * segmentsPerSample; // the zero guard follows them
inline constexpr double cutoff = 0.954;     // of the lower rate's Nyquist frequency
inline constexpr double beta = 10.0;

// Built during static initialisation, so the audio thread never pays for it.
alignas (16) extern const std::array<float, 4 * (segments + 1)> cubics;

// The kernel itself in double, for building the table and for checking it. Any thread.
double at (double distance) noexcept;
} // namespace cleankernel
