#include "processor/PluginProcessor.h"

#include <cmath>
#include <memory>

namespace
{
bool isSlotIndex (int slot) noexcept { return slot >= 0 && slot < OrrinthProcessor::numSlots; }

// A slot keeps at most ten seconds of a file; the rate counted for that is capped so that
// a file claiming an absurd rate cannot ask for an absurd buffer.
constexpr double longestSeconds = 10.0;
constexpr double highestCountedRate = 768000.0;

// The framework's WAV and AIFF readers copy through a 5760-byte buffer and never advance when
// one frame of the file is larger than that, so a damaged header claiming thousands of channels
// or huge sample words would hang the load. With these bounds a frame stays below 4.2 kB;
// no real sample comes near them.
constexpr unsigned int mostReaderChannels = 1024;
constexpr unsigned int mostBitsPerSample = 32;

// The file name part of a stored path. Both separators count, so that a recipe saved on
// another system still names its missing file correctly.
juce::String fileNameOfPath (const juce::String& path)
{
    const auto cut = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    return path.substring (cut + 1);
}

// A float file may carry NaN or infinite values; played, they would poison the whole output
// and every filter memory after them. They become silence.
void replaceNonFinite (juce::AudioBuffer<float>& buffer) noexcept
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* x = buffer.getWritePointer (c);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (x[i]))
                x[i] = 0.0f;
    }
}

const juce::Array<float>& emptyPeaks()
{
    static const juce::Array<float> none;
    return none;
}
} // namespace

//==============================================================================
bool OrrinthProcessor::installSample (int slot, juce::AudioFormatReader& reader, const juce::String& displayName,
                                      const juce::String& path)
{
    if (! isSlotIndex (slot))
        return false;

    const auto rate = reader.sampleRate;
    if (reader.lengthInSamples <= 0 || ! (rate > 0.0) || ! std::isfinite (rate))
        return false;
    if (reader.numChannels < 1 || reader.numChannels > mostReaderChannels || reader.bitsPerSample > mostBitsPerSample)
        return false;

    const auto limit = rate < 1.0 ? (juce::int64) 10 : (juce::int64) (juce::jmin (rate, highestCountedRate) * longestSeconds);
    const auto numSamples = (int) juce::jmin (reader.lengthInSamples, limit);
    const auto channels = reader.numChannels >= 2 ? 2 : 1;

    // Decoding and analysis happen here, on a buffer no other thread sees yet.
    juce::AudioBuffer<float> fresh (channels, numSamples);
    if (! reader.read (&fresh, 0, numSamples, 0, true, channels > 1))
        return false; // a decoder that gives up leaves the slot exactly as it was
    replaceNonFinite (fresh);

    computePeaks (fresh, slotPeaks[(size_t) slot]);
    auto& analysis = slotAnalysis[(size_t) slot];
    analysis.onsetSample = detectOnset (fresh);
    detectPitch (fresh, rate, analysis.onsetSample, analysis);

    // The audio thread is held up for the swap alone; it skips a block rather than wait.
    {
        const juce::SpinLock::ScopedLockType lock (sampleLock);
        auto& v = voices[(size_t) slot];
        std::swap (v.sample, fresh);
        v.sampleRate = rate;
        v.position = -1.0;
        v.releasing = false;
    }

    // An empty display name would read as an empty slot while the sample plays.
    auto name = displayName.isNotEmpty() ? displayName : fileNameOfPath (path);
    slotNames[(size_t) slot] = name.isNotEmpty() ? name : juce::String ("sample");
    slotPaths[(size_t) slot] = path;
    slotMissing[(size_t) slot] = false;

    ++sampleGeneration;
    updatePhaseStatus();
    sendChangeMessage();

    // `fresh` now holds the replaced sample, freed here, after the lock was let go.
    return true;
}

bool OrrinthProcessor::loadSample (int slot, const juce::File& file)
{
    if (! isSlotIndex (slot))
        return false;
    std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (file));
    if (reader == nullptr)
        return false;
    return installSample (slot, *reader, file.getFileNameWithoutExtension(), file.getFullPathName());
}

// A new sample starts untrimmed: trims set for the old one would cut the new one anywhere.
// A locked trim is the user's choice and stays.
bool OrrinthProcessor::loadSampleFromUser (int slot, const juce::File& file)
{
    if (! loadSample (slot, file))
        return false;

    if (! isLocked (slotKeyName (SlotKey::strt), slot))
        setParamValue (slotParamId (SlotKey::strt, slot), 0.0f);
    if (! isLocked (slotKeyName (SlotKey::end), slot))
        setParamValue (slotParamId (SlotKey::end, slot), 100.0f);
    return true;
}

// A missing sample found again under its own name (letter case aside) comes back as the
// recipe had it, trims included; any other file is a new sample.
bool OrrinthProcessor::loadSampleIntoSlot (int slot, const juce::File& file)
{
    if (isSlotIndex (slot) && slotMissing[(size_t) slot]
        && file.getFileName().equalsIgnoreCase (fileNameOfPath (slotPaths[(size_t) slot])))
        return loadSample (slot, file);

    return loadSampleFromUser (slot, file);
}

void OrrinthProcessor::clearSample (int slot)
{
    if (! isSlotIndex (slot))
        return;

    juce::AudioBuffer<float> old;
    {
        const juce::SpinLock::ScopedLockType lock (sampleLock);
        auto& v = voices[(size_t) slot];
        if (v.sample.getNumChannels() > 0 || v.sample.getNumSamples() > 0)
            std::swap (v.sample, old);
        v.position = -1.0;
        v.releasing = false;
    }

    slotNames[(size_t) slot].clear();
    slotPaths[(size_t) slot].clear();
    slotMissing[(size_t) slot] = false;
    slotPeaks[(size_t) slot].clear();
    slotAnalysis[(size_t) slot] = SlotAnalysis();

    ++sampleGeneration;
    updatePhaseStatus();
    sendChangeMessage();
    // `old` is freed here, outside the lock.
}

void OrrinthProcessor::markSlotMissing (int slot, const juce::String& path)
{
    if (! isSlotIndex (slot))
        return;
    clearSample (slot);
    slotPaths[(size_t) slot] = path;
    slotMissing[(size_t) slot] = true;
    sendChangeMessage();
}

//==============================================================================
void OrrinthProcessor::rebuildPeaks (int slot, const juce::AudioBuffer<float>& buffer)
{
    if (isSlotIndex (slot))
        computePeaks (buffer, slotPeaks[(size_t) slot]);
}

void OrrinthProcessor::computePeaks (const juce::AudioBuffer<float>& buffer, juce::Array<float>& out)
{
    out.clearQuick();
    out.insertMultiple (0, 0.0f, peakBins);

    const auto n = (juce::int64) buffer.getNumSamples();
    const auto channels = buffer.getNumChannels();
    if (n <= 0 || channels <= 0 || buffer.hasBeenCleared())
        return;

    // Bin bounds in 64 bits: i * n passes 2^31 from about 4.2 million samples on, well inside
    // ten seconds at high rates.
    for (int i = 0; i < peakBins; ++i)
    {
        const auto start = (juce::int64) i * n / peakBins;
        const auto end = juce::jmax ((juce::int64) (i + 1) * n / peakBins, start + 1);
        auto peak = 0.0f;
        for (int c = 0; c < channels; ++c)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (c, (int) start),
                                                                           (int) (end - start));
            peak = juce::jmax (peak, std::abs (range.getStart()), std::abs (range.getEnd()));
        }
        out.set (i, peak);
    }
}

//==============================================================================
bool OrrinthProcessor::isSlotMissing (int slot) const
{
    return isSlotIndex (slot) && slotMissing[(size_t) slot];
}

juce::String OrrinthProcessor::getSlotSampleName (int slot) const
{
    return isSlotIndex (slot) ? slotNames[(size_t) slot] : juce::String();
}

juce::String OrrinthProcessor::getSlotPath (int slot) const
{
    return isSlotIndex (slot) ? slotPaths[(size_t) slot] : juce::String();
}

juce::String OrrinthProcessor::getSlotMissingName (int slot) const
{
    return isSlotMissing (slot) ? fileNameOfPath (slotPaths[(size_t) slot]) : juce::String();
}

int OrrinthProcessor::countMissingSlots() const
{
    int missing = 0;
    for (int slot = 0; slot < getActiveSlots(); ++slot)
        if (slotMissing[(size_t) slot])
            ++missing;
    return missing;
}

const juce::Array<float>& OrrinthProcessor::getSlotPeaks (int slot) const
{
    return isSlotIndex (slot) ? slotPeaks[(size_t) slot] : emptyPeaks();
}

SlotView OrrinthProcessor::getSlotView (int slot) const
{
    SlotView view;
    if (! isSlotIndex (slot))
        return view;

    const auto& v = voices[(size_t) slot];
    view.numSamples = v.sample.getNumSamples();
    view.sampleRate = v.sampleRate;
    view.playbackRate = tuneMultiplier (slot);
    view.offsetMs = param (SlotKey::off, slot);
    view.onsetSample = slotAnalysis[(size_t) slot].onsetSample;
    return view;
}

// One time axis for every waveform: long enough for the latest-ending layer as it plays
// (tuned, offset), within 200 ms to 3 s so a click or a long tail still draws legibly.
double OrrinthProcessor::getViewWindowMs() const
{
    double latest = 0.0;
    for (int slot = 0; slot < getActiveSlots(); ++slot)
    {
        const auto& v = voices[(size_t) slot];
        const auto n = v.sample.getNumSamples();
        const auto perMs = v.sampleRate * tuneMultiplier (slot) * 0.001;
        if (n < 1 || ! (perMs > 0.0))
            continue;
        const auto off = (double) param (SlotKey::off, slot);
        const auto skipped = juce::jmax (-off, 0.0) * perMs;
        latest = juce::jmax (latest, juce::jmax ((double) n - skipped, 0.0) / perMs + juce::jmax (off, 0.0));
    }

    if (! (latest > 0.0))
        return 500.0;
    return juce::jlimit (200.0, 3000.0, latest);
}
