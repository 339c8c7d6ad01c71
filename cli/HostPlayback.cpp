/*
 * Drives the processor offline as a host would: bus layout and rate first, then prepareToPlay,
 * then a run of processBlock calls whose output is joined into one buffer. A single index walks
 * the notes, which is why they must come sorted.
 */
#include "HostPlayback.h"

#include "plugin/PluginProcessor.h"

namespace cli
{
juce::AudioBuffer<float> playThrough (OrrinthProcessor& proc, const juce::Array<Note>& notes, int total, int block,
                                      int channels, double rate)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    proc.setBusesLayout (layout);
    proc.setRateAndBufferSizeDetails (rate, block);
    proc.prepareToPlay (rate, block);

    juce::AudioBuffer<float> result (channels, total);
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    int next = 0;
    for (int pos = 0; pos < total; pos += block)
    {
        const auto n = std::min (block, total - pos);
        // The last block may be shorter: 1000 samples in blocks of 512 run as 512 and 488.
        buffer.setSize (channels, n, false, false, true);
        midi.clear();
        // A note at sample 600 with blocks of 512 falls in the second block at offset 88. Notes at
        // or past total are not sent.
        for (; next < notes.size() && notes[next].sample < pos + n; ++next)
            midi.addEvent (notes[next].message, (int) (notes[next].sample - pos));
        proc.processBlock (buffer, midi);
        for (int c = 0; c < channels; ++c)
            result.copyFrom (c, pos, buffer, c, 0, n);
    }
    proc.releaseResources();
    return result;
}
} // namespace cli
