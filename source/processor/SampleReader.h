#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Reads a sample at a fractional index. Up to a reading speed of 1.25 a linear interpolation
// serves; faster reads (the layer transposed up) go through the windowed sinc low-passed to
// the new Nyquist, crossfading between the two from 1.25 to 1.5. A mono sample reads as both
// channels.
struct StereoValue
{
    float left, right;
};

StereoValue readSample (const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept;

// The band-limited read alone, with the fastest kernel this processor runs.
StereoValue readSinc (const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept;

// The same read as plain scalar arithmetic, one tap after the other: the yardstick the
// vectorised kernels are held against. Too slow for the audio thread.
StereoValue readSincReference (const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept;

// The vectorised kernels, selectable so that each one can be checked on any machine that runs it.
namespace sincread
{
enum class Kernel
{
    sse2, // every x86-64 processor
    avx2  // AVX2 with FMA, chosen at run time when present
};

bool isAvailable (Kernel) noexcept;
Kernel fastest() noexcept;
StereoValue read (Kernel, const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept;
} // namespace sincread

// The band-limited read for one layer, remembering what depends on the reading speed only.
//
// At a constant speed the tap spacing in table entries (`scale`) is fixed, and tap m's distance
// (f + m) * scale, f being the read position's fraction, splits into a part that depends on f
// and a fixed part per tap. The reader lays the table out once per speed, row by row, so that
// for each whole part of f * scale the table values of all taps sit side by side: the taps'
// weights then come from plain vector loads instead of one table look-up per tap. The weights
// of the last fraction are kept too, for speeds that come back to the same fraction at every
// output sample (whole and half speeds, as an octave up at equal rates).
//
// A speed is laid out when it is met twice in a row; a speed that changes at every sample (a
// pitch drop) is read through the stateless kernels. Results agree with readSincReference within
// a few 1e-7 of full scale. Constructing a reader allocates its table (about 130 kB); reading
// never allocates.
class SincReader
{
public:
    explicit SincReader (sincread::Kernel = sincread::fastest());
    // A copy reads with the same kernel but starts afresh, with a table of its own.
    SincReader (const SincReader&);
    SincReader& operator= (const SincReader&);

    StereoValue read (const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept;

    // Forgets the laid-out speed and the kept weights (the table stays allocated).
    void reset() noexcept;

    static constexpr int maxWidth = 56;  // taps per side, a multiple of 8: m = 0..48
    static constexpr int maxRows = 190;  // whole parts of f * scale, up to scale at speed 1.25
    static constexpr double minStep = 1.25;

    // The laid-out speed, as the kernels see it.
    struct Layout
    {
        const float* base = nullptr;  // [row][m]: table value at the tap's fixed part
        const float* slope = nullptr; // [row][m]: slope at that entry
        const float* bend = nullptr;  // [row][m]: change of slope at the next entry
        const float* knee = nullptr;  // [m]: fraction from which the next entry applies
        int rowWidth = 0, leftWidth = 0, rightWidth = 0;
        double scale = 0.0;
        bool capped = false;

        // The weights of the last fraction read, for taps i - leftWidth + 1 .. i + rightWidth
        // around i = floor (readIndex), and the reciprocal of their sum.
        double weightsFrac = -1.0;
        float norm = 0.0f;
        alignas (32) float weights[2 * maxWidth] {};
    };

private:
    bool layOut (double step) noexcept;

    sincread::Kernel kernel;
    std::vector<float> storage;
    double laidOutStep = 0.0, candidateStep = 0.0;
    Layout layout;
};

// readSample for a renderer that keeps a SincReader per layer: much cheaper while the reading
// speed holds still, which is all of a hit outside its pitch drop. The linear read is inline,
// as it is all that an untransposed layer needs.
StereoValue readSampleBandLimited (const juce::AudioBuffer<float>& sample, double readIndex, double step, SincReader&) noexcept;

inline StereoValue readSample (const juce::AudioBuffer<float>& sample, double readIndex, double step, SincReader& reader) noexcept
{
    if (step > 1.25)
        return readSampleBandLimited (sample, readIndex, step, reader);

    const auto* l = sample.getReadPointer (0);
    const auto* r = sample.getReadPointer (sample.getNumChannels() > 1 ? 1 : 0);
    const auto i0 = (int) readIndex;
    const auto frac = (float) (readIndex - i0);
    return { l[i0] + frac * (l[i0 + 1] - l[i0]), r[i0] + frac * (r[i0 + 1] - r[i0]) };
}
