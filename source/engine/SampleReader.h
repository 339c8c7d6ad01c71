#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

// Reads a sample at a fractional index. Up to a reading speed of 1.25 a linear interpolation
// serves; faster reads (the layer transposed up) go through the windowed sinc low-passed to
// the new Nyquist, crossfading between the two from 1.25 to 1.5. A mono sample reads as both
// channels. Every read here is allocation-free and may run on any thread, the audio thread
// included, unless its comment says otherwise.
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
// At a constant speed the tap spacing in table entries (`scale`) is fixed. With i the whole and
// f the fractional part of the read position, tap i - m lies (m * scale + f * scale) entries
// away and tap i + 1 + m lies ((m + 1) * scale - f * scale): each distance is a fixed part per
// tap, plus or minus the same f * scale. The reader lays the table out once per speed, one row
// per whole part of f * scale, holding for every tap the straight line its weight follows as the
// rest of f * scale goes from 0 to 1 (with the one bend where the tap moves to the next table
// entry). A read then takes all its weights from one row with plain vector loads and two FMAs
// per eight taps, instead of one table look-up per tap. The weights of the last fraction are kept
// too, for speeds that come back to the same fraction at every output sample (whole and half
// speeds, as an octave up at equal rates).
//
// A speed is laid out when it is met twice in a row; a speed that changes at every sample (a
// pitch drop) is read through the stateless kernels. Results agree with readSincReference within
// a few 1e-7 of full scale. Constructing a reader allocates its table (about 70 kB); reading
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

    static constexpr int maxWidth = 104;       // taps of one read, a multiple of 8: 97 at most
    static constexpr int maxRowFloats = 5632;  // rows x width, at most 5472 for speeds from 1.25
    static constexpr double minStep = 1.25;

    // The laid-out speed, as the kernels see it. Lane p of a row is tap i - left + 1 + p.
    struct Layout
    {
        const float* base = nullptr;  // [row][lane]: the weight's line at the row's start
        const float* slope = nullptr; // [row][lane]: its slope against the rest of f * scale
        const float* bend = nullptr;  // [row][lane]: change of slope past the knee
        const float* knee = nullptr;  // [lane]: where the tap moves to the next table entry
        int width = 0, left = 0;
        double scale = 0.0;
        bool capped = false; // half-width capped at 48: tap i - 48 counts only when f is 0

        // The weights of the last fraction read and the reciprocal of their sum.
        double weightsFrac = -1.0;
        float norm = 0.0f;
        alignas (32) float weights[maxWidth] {};
    };

private:
    bool layOut (double step) noexcept;

    sincread::Kernel kernel;
    std::unique_ptr<float[]> storage; // left uninitialised: every layout writes what it reads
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
