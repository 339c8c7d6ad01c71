#pragma once

#include "engine/SampleReader.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

// The clean read: a sample read at a fractional index through a band-limited kernel at every
// reading speed, slower, equal or faster, cut at the lower of the sample's and the output's
// Nyquist frequency (see CleanKernel.h). Read at speed exactly 1 on a whole index, a sample comes
// out exactly as it went in. A mono sample reads as both channels; taps outside the sample read
// silence.
//
// The reader keeps the weights of the last fraction and speed it read, so a speed that comes
// back to the same fraction at every output sample (whole speeds, equal rates untransposed)
// costs one dot product per sample. A speed met twice in a row is laid out: the weights at P
// phases of the fraction (P = 256 / speed, at least 8), each row made to sum to one, with the
// step to the next row beside it. Weighing a fraction is then a line between two rows, two plain
// vector loads and one multiply-add per eight taps, with no table look-up per tap. A speed that
// changes at every sample (a pitch drop) is weighed from the kernel's table directly. A block
// read at a held speed runs its reads together (at a whole speed two at a time under the same
// weights), bit for bit as reads one at a time and, at the whole speeds, half again as fast:
// playback reads a block at a time.
//
// A held speed that is a ratio of small whole numbers (44.1 kHz read at 48 kHz: 147 / 160) meets
// only q fractions, q its denominator, once a run has started: for it the reader lays out a
// grid, the weights at exactly those q fractions, so each read is one plain dot product with no
// line between rows (and the weights are the kernel's own, not a line's approximation). A
// fraction off the grid, a new hit's run starting elsewhere, lays the grid out afresh for it.
//
// Constructing (or copying) a reader allocates its layouts (160 kB), so readers are made when a
// layer is prepared; reading never allocates. Speeds above maxSpeed read as maxSpeed.
class CleanReader
{
public:
    static constexpr double maxSpeed = 8.0;
    static constexpr int maxTaps = 2 * 160 + 1;  // 2 * halfWidth * maxSpeed + 1
    static constexpr int maxWidth = 328;         // maxTaps rounded up to whole groups of eight
    static constexpr int layoutFloats = 24576;   // phases x 2 x width, at most 256 x 2 x 48
    static constexpr int gridFloats = 16384;     // grid phases x width (147 x 88 at 96 -> 44.1 kHz)
    static constexpr int maxGridPhases = 256;

    // Message thread (it allocates, as a copy does). The kernel is the processor's fastest unless
    // one is asked for (and available), so that each can be checked on any machine that runs it.
    explicit CleanReader (sincread::Kernel = sincread::fastest());

    // One output sample at readIndex, the source advancing by step samples per output sample
    // (its sign, the reading direction, does not matter). Any thread, the audio thread included.
    StereoValue read (const juce::AudioBuffer<float>& sample, double readIndex, double step) noexcept;

    // numSamples output samples into left and right from position on, position advancing by
    // speed (or by speeds[k] after sample k) and left where the next read would start. Any
    // thread, the audio thread included.
    void read (const juce::AudioBuffer<float>& sample, double& position, double speed, float* left, float* right,
               int numSamples) noexcept;
    void read (const juce::AudioBuffer<float>& sample, double& position, const double* speeds, float* left,
               float* right, int numSamples) noexcept;

    // Forgets the kept weights and the laid-out speed (the layout stays allocated). Any thread.
    void reset() noexcept;

private:
    void weigh (double frac, double speed) noexcept;
    bool layOut (double speed) noexcept;
    // The weights of taps first.. (taps of them, then zeros to width) at a fraction, from the
    // kernel's table; returns their sum.
    static float weighInto (double frac, double speed, int first, int taps, int width, float* out) noexcept;
    // Stereo reads two at a time under the kept weights while they apply and lie within the
    // sample, position advancing; returns how many it read (none where they do not apply).
    int readPairs (const juce::AudioBuffer<float>&, double& position, double speed, float* left, float* right,
                   int numSamples) noexcept;
    // Reads from the layout while speed is the laid-out one and the taps lie within the sample,
    // position advancing; returns how many it read.
    int readLaidOut (const juce::AudioBuffer<float>&, double& position, double speed, float* left, float* right,
                     int numSamples) noexcept;

    // The grid's denominator for a step (0: none, a whole speed or no small ratio); Of keeps the
    // last answer, so a held step asks once.
    static int gridPhasesFor (double step) noexcept;
    int gridPhasesOf (double step) noexcept;
    // Lays out the grid of step's fractions through frac; false where it does not fit.
    bool layOutGrid (double step, double frac) noexcept;
    // The grid row of a read at index i + frac (i moving to the row's own whole sample where
    // the row's fraction lies past either end), or -1 off the grid.
    int gridRow (double frac, int& i) const noexcept;
    // Reads from the grid while step is the gridded one, the reads stay on it and their taps lie
    // within the sample, position advancing; returns how many it read.
    int readGrid (const juce::AudioBuffer<float>&, double& position, double step, float* left, float* right,
                  int numSamples) noexcept;

    // The layout's memory, 32-byte aligned; a copy holds a copy of its own.
    class LayoutStore
    {
    public:
        LayoutStore();
        LayoutStore (const LayoutStore&);
        LayoutStore& operator= (const LayoutStore&) noexcept;
        float* data() const noexcept { return aligned; }

    private:
        std::unique_ptr<float[]> storage;
        float* aligned = nullptr;
    };

    sincread::Kernel kernel;
    LayoutStore layout; // [phase][power][lane], then the grid: [grid phase][lane]
    int phases = 0, layoutWidth = 0, layoutFirst = 0;
    double laidOutSpeed = 0.0, heldSpeed = 0.0;

    // The grid: rows at fractions gridOffset + j / gridPhases of the step gridStep (0: none).
    double gridStep = 0.0, gridOffset = 0.0;
    int gridPhases = 0, gridWidth = 0, gridFirst = 0;
    // The step and position of the last read, so that a grid is laid out only for a held run.
    double lastStep = 0.0, lastIndex = 0.0;
    // The last step looked at for a grid, and its denominator (0: none).
    double testedStep = 0.0;
    int testedPhases = 0;

    double weightsFrac = -1.0, weightsSpeed = 0.0;
    int firstTap = 0, count = 0, width = 0; // taps from index floor (readIndex) + firstTap on
    float norm = 0.0f;
    alignas (32) float weights[maxWidth] {};
    alignas (32) float padL[maxWidth] {};
    alignas (32) float padR[maxWidth] {};
};
