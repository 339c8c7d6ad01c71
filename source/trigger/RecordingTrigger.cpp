/*
 * Runs one detector over a whole recording in blocks and gathers the hits it reports. When
 * learning, a first pass collects attack windows and levels for a template, and the same detector,
 * cleared, then hears the recording again with it.
 */
#include "trigger/RecordingTrigger.h"

namespace
{
constexpr int hitsPerBlock = 256;

// Runs the detector over the recording; `onHit` sees each hit right when it is found, while its
// window is still the newest one kept.
template <typename OnHit>
void runThrough (TriggerDetector& detector, const juce::AudioBuffer<float>& audio, int blockSize, OnHit&& onHit)
{
    TriggerHit found[hitsPerBlock];
    const auto channels = audio.getNumChannels();
    std::vector<const float*> at ((size_t) std::max (channels, 1));
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const auto n = std::min (blockSize, audio.getNumSamples() - start);
        for (int c = 0; c < channels; ++c)
            at[(size_t) c] = audio.getReadPointer (c, start);
        const auto count = detector.process (at.data(), channels, n, found, hitsPerBlock);
        // The detector counts its kept windows back from the newest: three hits in one block lie
        // 2, 1 and 0 back.
        for (int i = 0; i < count; ++i)
            onHit (found[i], count - 1 - i);
    }
}
} // namespace

namespace recordingtrigger
{
Result detect (const juce::AudioBuffer<float>& audio, double sampleRate, const TriggerSettings& settings, bool learn,
               int blockSize)
{
    Result result;
    // With a step of zero the loop in runThrough would never advance.
    blockSize = std::max (blockSize, 1);
    TriggerDetector detector;
    detector.prepare (sampleRate);
    detector.setSettings (settings);
    result.latency = detector.getLatencySamples();

    if (learn)
    {
        const auto length = detector.getWindowLength();
        std::vector<std::vector<float>> windows;
        std::vector<float> levels;
        runThrough (detector, audio, blockSize, [&] (const TriggerHit& hit, int back)
        {
            // Copied at once, because the detector's ring of recent windows is overwritten by
            // later hits.
            windows.emplace_back ((size_t) length);
            detector.copyRecentWindow (back, windows.back().data());
            levels.push_back (hit.level);
        });
        std::vector<const float*> pointers;
        for (auto& w : windows)
            pointers.push_back (w.data());
        result.learned = kicktemplate::learn (pointers.data(), levels.data(), (int) pointers.size(), length, sampleRate);
        // Restarts the sample count, so second-pass onsets again count from the recording's start;
        // the settings stay.
        detector.reset();
        // If nothing was learned, the second pass judges by band level alone.
        detector.setTemplate (result.learned);
    }

    runThrough (detector, audio, blockSize, [&] (const TriggerHit& hit, int) { result.hits.push_back (hit); });
    return result;
}
} // namespace recordingtrigger
