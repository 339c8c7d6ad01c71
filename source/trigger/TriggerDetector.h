#pragma once

#include "trigger/BandDecimator.h"
#include "trigger/BandFilter.h"
#include "trigger/KickTemplate.h"
#include "trigger/TriggerHit.h"
#include "trigger/TriggerSettings.h"

#include <array>
#include <cstdint>
#include <vector>

// Finds kick hits in an audio input, causally and block by block. A hit is heard rising in the
// detection band (from 150 Hz, where a kick's first milliseconds sound and the tail of the kick
// before no longer does, to a top that keeps hat bleed out), dated back to its onset in the wide
// signal and judged over a fixed window after that onset: its lookahead, reported as latency.
// With a learned template a candidate must also resemble the recorded kick, which is what tells
// a soft kick from a loud snare.
class TriggerDetector
{
public:
    static constexpr int recentCapacity = 16; // the last hits kept for LEARN

    // Message thread (allocates): a fresh detector at this rate; history, hits and a template
    // of another rate are forgotten.
    void prepare (double sampleRate);

    // Audio thread: forgets the input heard so far (sample counting starts again at 0).
    void reset() noexcept;

    // Audio thread: takes new settings; the band filters keep their state unless the band moved.
    void setSettings (const TriggerSettings&) noexcept;

    // Audio thread: the template candidates are matched against (an empty one matches all).
    void setTemplate (const KickTemplate&) noexcept;

    // Audio thread: the template in use.
    const KickTemplate& getTemplate() const noexcept { return kick; }

    // Audio thread: a template of the clear hits among the last ones (those within 6 dB of the
    // loudest); empty when none were heard.
    KickTemplate learnFromRecentHits() const noexcept;

    // Audio thread: copies the window of the hit `back` hits before the newest (0 the newest),
    // getWindowLength() samples as a template holds them (the attack's shape), into `into`;
    // nothing when there is no such hit.
    void copyRecentWindow (int back, float* into) const noexcept;

    // Any thread, after prepare: how many samples after its onset a hit is known at the latest.
    int getLatencySamples() const noexcept { return latency; }

    // Any thread, after prepare: the length of the window a hit is judged over.
    int getWindowLength() const noexcept { return window; }

    // Audio thread: runs one block (any number of channels, averaged) and writes up to maxHits
    // hits found in it; returns how many. NaN and infinite samples count as silence.
    int process (const float* const* channels, int numChannels, int numSamples, TriggerHit* hits, int maxHits) noexcept;

    // Audio thread: the band's peak level (linear) over the last block processed.
    float getLastBlockBandPeak() const noexcept { return blockBandPeak; }

    // Audio thread: input samples heard since the reset.
    std::int64_t getSamplesHeard() const noexcept { return now; }

private:
    enum class State { armed, pending, holding };

    float velocityFor (float level) const noexcept;
    std::int64_t findOnset (std::int64_t crossing) const noexcept;
    float bestMatch (std::int64_t& onset) const noexcept;
    float bandPeak (std::int64_t start) const noexcept;
    std::int64_t boundByBandRise (std::int64_t onset) const noexcept;
    void copyWindow (std::int64_t start, float* into) const noexcept;
    void copyAttack (std::int64_t start, int length, float* into) const noexcept;
    bool judge (TriggerHit&) noexcept;
    void applySettings() noexcept;
    int hearChunk (int n) noexcept;

    double rate = 44100.0;
    int latency = 0, window = 0, searchBack = 0, quietRun = 0, lagRange = 0, bandLead = 0;
    std::vector<float> wide, band; // ring buffers of the input (DC removed) and of its detection band
    std::int64_t mask = 0;
    std::vector<float> scratch;
    static constexpr int inputChunk = 256;
    static constexpr int inputCarry = 4; // input samples of the chunk before, which the DC removal reads
    std::vector<float> input; // a chunk of the input, its channels averaged, after the last ones of the chunk before
    std::vector<float> wideRun; // the chunk's wide signal, after the last wideCarry samples of the chunk before
    int wideCarry = 0;
    std::vector<double> groupLevel, groupEnv, groupPower; // each group's band level and envelope and mean wide power, in a chunk
    std::vector<float> recent;     // recentCapacity windows
    float recentLevel[recentCapacity] {};
    int recentCount = 0, recentNext = 0;

    TriggerSettings settings;
    KickTemplate kick;
    float appliedBandHz = -1.0f;
    double thresholdLin = 0.0, releaseCoef = 0.0, floorCoef = 0.0;
    std::int64_t retrigger = 0;
    BandDecimator decimator; // what keeps a hat's burst out of the band heard at the lower rate
    BandFilter bandBottom, bandTop;
    std::array<BandFilter, 2> matchTop; // the low pass a kick's attack is matched below
    int matchWarm = 0;
    int decimation = 1, groupFill = 0;
    float dcCoef = 0.0f;

    std::int64_t now = 0, lastOnset = 0, commitAt = 0, searchFloor = 0;
    bool heardHit = false, bounded = false;
    State state = State::armed;
    TriggerHit pending;
    double env = 0.0, armedMin = 0.0, floorPower = 0.0, heldPeak = 0.0;
    float blockBandPeak = 0.0f;
};
