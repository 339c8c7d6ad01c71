/*
 * Drives the processor offline as a host would, in one loop that owns the position, the note
 * cursor and the automation cursor. Both cursors only move forward, so the two lists must arrive
 * sorted.
 */
#include "HostPlayback.h"

#include "plugin/PluginProcessor.h"

namespace cli
{
juce::AudioBuffer<float> playThrough (OrrinthProcessor& proc, const juce::Array<Note>& notes, int total, int block,
                                      int channels, double rate, const std::vector<AutomationPoint>& automation)
{
    auto layout = proc.getBusesLayout();
    layout.outputBuses.getReference (0) = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    proc.setBusesLayout (layout);
    proc.setRateAndBufferSizeDetails (rate, block);
    proc.prepareToPlay (rate, block);

    juce::AudioBuffer<float> result (channels, total);
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    int next = 0;
    size_t nextPoint = 0;
    for (int pos = 0; pos < total;)
    {
        for (; nextPoint < automation.size() && automation[nextPoint].sample <= pos; ++nextPoint)
            applyAutomationPoint (proc.parameterTree(), automation[nextPoint]);
        // The block ends at the next grid line or at an earlier automation point: with blocks of
        // 512 and pos 600 that is 1024, but a point at 700 gives 600..700 and then 700..1024.
        auto end = std::min (total, (pos / block + 1) * block);
        if (nextPoint < automation.size())
            end = (int) std::min ((juce::int64) end, automation[nextPoint].sample);
        const auto n = end - pos;
        buffer.setSize (channels, n, false, false, true);
        midi.clear();
        // Event offsets count from this block's start; notes at or past total are not sent.
        for (; next < notes.size() && notes[next].sample < pos + n; ++next)
            midi.addEvent (notes[next].message, (int) (notes[next].sample - pos));
        proc.processBlock (buffer, midi);
        for (int c = 0; c < channels; ++c)
            result.copyFrom (c, pos, buffer, c, 0, n);
        pos = end;
    }
    proc.releaseResources();
    return result;
}
} // namespace cli
