/*
 * Runs the kick detector on each input block, turns its hits into MIDI notes at a fixed delay and
 * adds the input, late by the same delay, to the output. After prepare has sized the buffers,
 * listen must run before mixDelayedInput in a block, because it stores the samples and moves
 * blockStart on. Hits wait in due until the block that holds their position. Templates cross
 * between the threads through offered and taken.
 */
#include "trigger/TriggerInput.h"

#include <cmath>

void TriggerInput::prepare (double sampleRate, int maxBlock)
{
    detector.prepare (sampleRate);
    const auto most = (int) std::floor (0.005 * sampleRate);
    leadRoom = std::max (0, most - detector.getLatencySamples());
    latency.store (detector.getLatencySamples() + leadRoom);

    size_t size = 1;
    // The size is a power of two so that a mask can wrap positions: with blocks of up to 8192 and
    // a latency of 220 samples, 16605 are needed and 32768 are taken.
    while (size < (size_t) (std::max (maxBlock, 8192) * 2 + latency.load() + 1))
        size <<= 1;
    for (auto& d : delayed)
        d.assign (size, 0.0f);
    mask = (std::int64_t) size - 1;
    running = false;
    heldNote = -1;
    dueCount = 0;
    blockStart = 0;
    learned.store (false);
    offerTemplate (kept); // a new rate may make it usable again, or not
}

void TriggerInput::offerTemplate (const KickTemplate& t) noexcept
{
    kept = t;
    offered.toWrite() = t;
    offered.publish();
}

bool TriggerInput::takeLearned (KickTemplate& into) noexcept
{
    if (! taken.take())
        return false;
    into = taken.read();
    offerTemplate (into); // the detector has it already, unless a prepare came between
    return true;
}

void TriggerInput::stop (juce::MidiBuffer& midi) noexcept
{
    if (heldNote >= 0)
        midi.addEvent (juce::MidiMessage::noteOff (1, heldNote), 0);
    heldNote = -1;
    running = false;
    dueCount = 0;
}

void TriggerInput::listen (const float* const* input, int numChannels, int numSamples, const TriggerSettings& settings,
                           int rootNote, juce::MidiBuffer& midi) noexcept
{
    if (delayed[0].empty())
        return;
    if (! running)
    {
        detector.reset();
        for (auto& d : delayed)
            std::fill (d.begin(), d.end(), 0.0f);
        // The detector counts from 0 again after its reset, so blockStart must restart with it:
        // hit onsets and blockStart are compared on one clock.
        blockStart = 0;
        running = true;
    }
    if (offered.take())
    {
        detector.setTemplate (offered.read());
        learned.store (detector.getTemplate().length > 0);
    }
    // Handled after an offered template, so that when both arrive in one block the learned one
    // stays.
    if (learnWanted.exchange (false))
    {
        detector.setTemplate (detector.learnFromRecentHits());
        learned.store (detector.getTemplate().length > 0);
        taken.toWrite() = detector.getTemplate();
        taken.publish();
    }

    delayedChannels = std::clamp (numChannels, 0, 2);
    for (int c = 0; c < delayedChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto v = input[c][i];
            delayed[c][(size_t) ((blockStart + i) & mask)] = std::isfinite (v) ? v : 0.0f;
        }

    detector.setSettings (settings);
    const auto count = detector.process (input, numChannels, numSamples, found, maxDue);
    level.store (detector.getLastBlockBandPeak());

    // A hit's note sounds at its onset plus the latency, early by the stack's lead and moved by
    // ALIGN's shift (later is always possible, earlier only within the latency).
    const auto early = std::min (lead.load() - alignShift.load(), leadRoom);
    for (int i = 0; i < count && dueCount < maxDue; ++i)
        due[dueCount++] = { found[i].onset + latency.load() - early,
                            (juce::uint8) std::clamp ((int) std::lround (found[i].velocity * 127.0f), 1, 127) };

    int kept = 0;
    for (int i = 0; i < dueCount; ++i)
    {
        if (due[i].at >= blockStart + numSamples)
        {
            // Notes due later move to the front of the array, keeping their order, and wait for a
            // coming block.
            due[kept++] = due[i];
            continue;
        }
        const auto at = (int) std::max<std::int64_t> (0, due[i].at - blockStart);
        if (heldNote >= 0)
            midi.addEvent (juce::MidiMessage::noteOff (1, heldNote), at);
        midi.addEvent (juce::MidiMessage::noteOn (1, rootNote, due[i].velocity), at);
        heldNote = rootNote;
        velocity.store ((float) due[i].velocity / 127.0f);
        hits.fetch_add (1);
    }
    dueCount = kept;
    blockStart += numSamples;
}

void TriggerInput::mixDelayedInput (juce::AudioBuffer<float>& output, int numSamples, float mix, int laterBy) const noexcept
{
    const auto delay = (std::int64_t) latency.load() + std::max (0, laterBy);
    if (! (mix > 0.0f) || delayedChannels == 0 || (std::int64_t) numSamples + delay > mask)
        return;
    // listen has already moved blockStart past this block, hence the subtraction of numSamples.
    // The start is negative at first; the mask still wraps it into the buffer, where the samples
    // not yet written are zeros.
    const auto start = blockStart - numSamples - delay;
    for (int c = 0; c < output.getNumChannels(); ++c)
    {
        const auto& from = delayed[std::min (c, delayedChannels - 1)];
        auto* out = output.getWritePointer (c);
        for (int i = 0; i < numSamples; ++i)
            out[i] += mix * from[(size_t) ((start + i) & mask)];
    }
}
