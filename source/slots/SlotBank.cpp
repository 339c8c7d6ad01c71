#include "slots/SlotBank.h"

#include "analysis/PitchText.h"
#include "slots/SampleDecoding.h"

#include <cmath>
#include <memory>

namespace
{
bool isSlotIndex (int slot) noexcept { return slot >= 0 && slot < numSlots; }

// The file name part of a stored path. Both separators count, so that a recipe saved on
// another system still names its missing file correctly.
juce::String fileNameOfPath (const juce::String& path)
{
    const auto cut = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    return path.substring (cut + 1);
}

const juce::Array<float>& emptyPeaks()
{
    static const juce::Array<float> none;
    return none;
}

const SlotAnalysis& noAnalysis()
{
    static const SlotAnalysis none;
    return none;
}
} // namespace

SlotBank::SlotBank (const LiveParams& liveParams) : params (liveParams)
{
    sampledecoding::registerFormats (formatManager);
}

void SlotBank::addObserver (Observer* observer)
{
    observers.add (observer);
}

void SlotBank::changed (bool audioChanged)
{
    if (audioChanged)
        ++generation;
    for (auto* o : observers)
        o->slotsChanged (audioChanged);
}

// The audio thread is held up for the swap alone; it skips a block rather than wait. The
// replaced buffer comes back in `buffer`, to be freed by the caller after the lock is let go.
void SlotBank::swapAudio (int slot, std::shared_ptr<const SlotAudio>& audio)
{
    const juce::SpinLock::ScopedLockType hold (lock);
    std::swap (slots[(size_t) slot], audio);
    for (auto* o : observers)
        o->sampleSwapped (slot);
}

const SlotAudio SlotBank::emptyAudio {};

//==============================================================================
bool SlotBank::installSample (int slot, juce::AudioFormatReader& reader, const juce::String& displayName,
                                      const juce::String& path)
{
    if (! isSlotIndex (slot))
        return false;

    // Decoding and analysis happen on a buffer no other thread sees yet; a decoder that gives
    // up leaves the slot exactly as it was.
    auto decoded = sampledecoding::decode (reader);
    if (! decoded)
        return false;
    return installAudio (slot, std::move (*decoded), reader.sampleRate, displayName, path);
}

bool SlotBank::installAudio (int slot, juce::AudioBuffer<float> fresh, double rate, const juce::String& displayName,
                             const juce::String& path)
{
    if (! isSlotIndex (slot) || fresh.getNumSamples() == 0 || fresh.getNumChannels() == 0 || ! (rate > 0.0))
        return false;

    computePeaks (fresh, peaks[(size_t) slot]);
    analyses[(size_t) slot] = sampledecoding::analyse (fresh, rate, detectsPitch);

    auto made = std::make_shared<SlotAudio>();
    made->sample = std::move (fresh);
    made->sampleRate = rate;
    std::shared_ptr<const SlotAudio> audio = std::move (made);
    swapAudio (slot, audio);

    // An empty display name would read as an empty slot while the sample plays.
    auto name = displayName.isNotEmpty() ? displayName : fileNameOfPath (path);
    names[(size_t) slot] = name.isNotEmpty() ? name : juce::String ("sample");
    paths[(size_t) slot] = path;
    generators[(size_t) slot].clear();
    missing[(size_t) slot] = false;

    changed (true);

    // `audio` now holds the replaced sample, freed here (unless a snapshot keeps it), after the
    // lock was let go.
    return true;
}

void SlotBank::markGenerated (int slot, const juce::String& settingsText)
{
    if (isSlotIndex (slot) && generators[(size_t) slot] != settingsText)
    {
        generators[(size_t) slot] = settingsText;
        changed (false);
    }
}

juce::String SlotBank::getSlotGenerator (int slot) const
{
    return isSlotIndex (slot) ? generators[(size_t) slot] : juce::String();
}

bool SlotBank::loadSample (int slot, const juce::File& file)
{
    if (! isSlotIndex (slot))
        return false;
    std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (file));
    if (reader == nullptr)
        return false;
    return installSample (slot, *reader, file.getFileNameWithoutExtension(), file.getFullPathName());
}

bool SlotBank::isRelinkOf (int slot, const juce::File& file) const
{
    return isSlotIndex (slot) && missing[(size_t) slot]
           && file.getFileName().equalsIgnoreCase (fileNameOfPath (paths[(size_t) slot]));
}

void SlotBank::clearSample (int slot)
{
    if (! isSlotIndex (slot))
        return;

    std::shared_ptr<const SlotAudio> old;
    swapAudio (slot, old);

    names[(size_t) slot].clear();
    paths[(size_t) slot].clear();
    generators[(size_t) slot].clear();
    missing[(size_t) slot] = false;
    peaks[(size_t) slot].clear();
    analyses[(size_t) slot] = SlotAnalysis();

    changed (true);
    // `old` is freed here, outside the lock.
}

void SlotBank::markSlotMissing (int slot, const juce::String& path)
{
    if (! isSlotIndex (slot))
        return;
    clearSample (slot);
    paths[(size_t) slot] = path;
    missing[(size_t) slot] = true;
    changed (false);
}

void SlotBank::relocateSample (int slot, const juce::String& path)
{
    if (isSlotIndex (slot))
        paths[(size_t) slot] = path;
}

void SlotBank::placeAudio (int slot, juce::AudioBuffer<float> buffer, double rate, const juce::String& name)
{
    if (! isSlotIndex (slot))
        return;
    auto made = std::make_shared<SlotAudio>();
    made->sample = std::move (buffer);
    made->sampleRate = rate;
    std::shared_ptr<const SlotAudio> audio = std::move (made);
    swapAudio (slot, audio);
    names[(size_t) slot] = name;
    generators[(size_t) slot].clear();
}

// The removals are counted before the count shrinks: a player that sees the smaller count has
// its reason to end those hits too.
void SlotBank::storeActiveCount (int n) noexcept
{
    n = limitActiveSlots (n);
    for (int slot = n; slot < active.load(); ++slot)
        removed[(size_t) slot].fetch_add (1);
    active.store (n);
}

SlotSnapshot SlotBank::snapshot (int slot) const
{
    if (! isSlotIndex (slot))
        return {};
    const auto s = (size_t) slot;
    return { slots[s], names[s], paths[s], generators[s], missing[s], peaks[s], analyses[s], takes.takesOf (slot) };
}

void SlotBank::restore (int slot, const SlotSnapshot& from)
{
    if (! isSlotIndex (slot) || snapshot (slot) == from)
        return;

    const auto s = (size_t) slot;
    takes.restore (slot, from.takes);
    const auto audioChanged = slots[s] != from.audio;
    if (audioChanged)
    {
        auto audio = from.audio;
        swapAudio (slot, audio);
    }
    names[s] = from.name;
    paths[s] = from.path;
    generators[s] = from.generator;
    missing[s] = from.missing;
    peaks[s] = from.peaks;
    analyses[s] = from.analysis;
    changed (audioChanged);
}

//==============================================================================
void SlotBank::rebuildPeaks (int slot, const juce::AudioBuffer<float>& buffer)
{
    if (isSlotIndex (slot))
        computePeaks (buffer, peaks[(size_t) slot]);
}

void SlotBank::setAnalysis (int slot, const SlotAnalysis& found)
{
    if (isSlotIndex (slot))
        analyses[(size_t) slot] = found;
}

void SlotBank::computePeaks (const juce::AudioBuffer<float>& buffer, juce::Array<float>& out)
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
bool SlotBank::holdsSample (int slot) const
{
    return isSlotIndex (slot) && names[(size_t) slot].isNotEmpty();
}

bool SlotBank::isEmpty() const
{
    for (int slot = 0; slot < numSlots; ++slot)
        if (holdsSample (slot) || isSlotMissing (slot))
            return false;
    return true;
}

bool SlotBank::isSlotMissing (int slot) const
{
    return isSlotIndex (slot) && missing[(size_t) slot];
}

juce::String SlotBank::getSlotSampleName (int slot) const
{
    return isSlotIndex (slot) ? names[(size_t) slot] : juce::String();
}

juce::String SlotBank::getSlotPath (int slot) const
{
    return isSlotIndex (slot) ? paths[(size_t) slot] : juce::String();
}

juce::String SlotBank::getSlotMissingName (int slot) const
{
    return isSlotMissing (slot) ? fileNameOfPath (paths[(size_t) slot]) : juce::String();
}

int SlotBank::countMissingSlots() const
{
    int count = 0;
    for (int slot = 0; slot < activeCount(); ++slot)
        if (missing[(size_t) slot])
            ++count;
    return count;
}

const juce::Array<float>& SlotBank::getSlotPeaks (int slot) const
{
    return isSlotIndex (slot) ? peaks[(size_t) slot] : emptyPeaks();
}

const SlotAnalysis& SlotBank::analysis (int slot) const
{
    return isSlotIndex (slot) ? analyses[(size_t) slot] : noAnalysis();
}

juce::String SlotBank::getSlotPitchText (int slot) const
{
    return holdsSample (slot) ? playedPitchText (analyses[(size_t) slot], tuneMultiplier (params, slot)) : juce::String();
}

double SlotBank::getSlotPitchHz (int slot) const
{
    return holdsSample (slot) ? usablePitchHz (analyses[(size_t) slot]) : 0.0;
}

SlotView SlotBank::getSlotView (int slot) const
{
    SlotView view;
    if (! isSlotIndex (slot))
        return view;

    const auto& s = audio (slot);
    view.numSamples = s.sample.getNumSamples();
    view.sampleRate = s.sampleRate;
    view.playbackRate = tuneMultiplier (params, slot);
    view.offsetMs = params.get (SlotKey::off, slot);
    view.onsetSample = analyses[(size_t) slot].onsetSample;
    return view;
}

// One time axis for every waveform: long enough for the latest-ending layer as it plays
// (tuned, offset), within 200 ms to 3 s so a click or a long tail still draws legibly.
double SlotBank::getViewWindowMs() const
{
    double latest = 0.0;
    for (int slot = 0; slot < activeCount(); ++slot)
    {
        const auto& s = audio (slot);
        const auto n = s.sample.getNumSamples();
        const auto perMs = s.sampleRate * tuneMultiplier (params, slot) * 0.001;
        if (n < 1 || ! (perMs > 0.0))
            continue;
        const auto off = (double) params.get (SlotKey::off, slot);
        const auto skipped = juce::jmax (-off, 0.0) * perMs;
        latest = juce::jmax (latest, juce::jmax ((double) n - skipped, 0.0) / perMs + juce::jmax (off, 0.0));
    }

    if (! (latest > 0.0))
        return 500.0;
    return juce::jlimit (200.0, 3000.0, latest);
}
