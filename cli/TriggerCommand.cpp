/*
 * Lays the stack's sound over the hits found in a recording and writes the result as a float WAV
 * of the recording's rate, length and channel count, with a text or JSON report. One processor
 * first renders a single hit to measure how late its onset comes; a second one then plays a note
 * per detected hit, started earlier by that lead. Both get the same recipe and the same "human"
 * value of 0, so that the measured lead fits the notes played. With --align, one shift and one
 * polarity, fitted over the clearer hits, apply to the whole output.
 */
#include "AudioOutput.h"
#include "CliError.h"
#include "Commands.h"
#include "HostPlayback.h"
#include "RecipeOptions.h"
#include "analysis/OnsetDetection.h"
#include "plugin/PluginProcessor.h"
#include "slots/SampleDecoding.h"
#include "trigger/LowEndFit.h"
#include "trigger/RecordingTrigger.h"

#include <cmath>
#include <ostream>

namespace cli
{
namespace
{
// Takes the option out of args, so a later leftover check no longer sees it. Both limits are
// themselves accepted; the fallback is returned without a range check.
float numberWithin (juce::StringArray& args, const char* name, float fallback, float low, float high)
{
    const auto text = takeOption (args, name);
    if (text.isEmpty())
        return fallback;
    const auto value = parseNumber (text, juce::String (name) + " " + text);
    if (value < low || value > high)
        throw CliError ((juce::String (name) + " " + text + ": must be " + juce::String (low) + ".."
                         + juce::String (high)).toStdString());
    return value;
}

// The whole recording, at most two channels; throws naming the file when it cannot be read.
juce::AudioBuffer<float> readRecording (const juce::File& file, double& rate)
{
    // Throws on every call, so the code after each check may rely on the condition having passed.
    const auto fail = [&] (const char* why)
    { throw CliError ((file.getFullPathName() + ": " + why).toStdString(), 1); };
    if (! file.existsAsFile())
        fail ("no such file");
    juce::AudioFormatManager formats;
    sampledecoding::registerFormats (formats);
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    // The null test stands first because the other conditions read through the pointer.
    if (reader == nullptr || reader->sampleRate < 8000.0 || reader->sampleRate > 384000.0 || reader->numChannels < 1)
        fail ("cannot read the recording (not an audio file this tool reads)");
    // Checked before the length is narrowed to int: 600 seconds at 384000 Hz is 230400000 samples,
    // which still fits.
    if ((double) reader->lengthInSamples > reader->sampleRate * 600.0)
        fail ("the recording is longer than 600 seconds");
    rate = reader->sampleRate;
    juce::AudioBuffer<float> audio ((int) std::min (2u, reader->numChannels), (int) reader->lengthInSamples);
    if (! reader->read (&audio, 0, audio.getNumSamples(), 0, true, audio.getNumChannels() > 1))
        fail ("the recording cannot be decoded");
    return audio;
}

// The stack's own hit at the root, mono at this rate, and how many samples into it its onset lies.
juce::AudioBuffer<float> stackHit (const RecipeOptions& recipe, double rate, int& lead)
{
    OrrinthProcessor proc;
    applyRecipe (proc, recipe);
    // Set after the recipe, which could otherwise overwrite it.
    proc.setParamValue ("human", 0.0f);
    const auto root = (int) proc.parameterTree().getRawParameterValue ("root")->load();
    juce::Array<Note> one;
    one.add ({ 0, juce::MidiMessage::noteOn (1, root, (juce::uint8) 127) });
    auto hit = playThrough (proc, one, (int) std::ceil (0.4 * rate), 512, 1, rate);
    // A silent render gives a lead of 0, leaving the notes unmoved.
    lead = detectOnset (hit);
    return hit;
}

// --align: the stack's low end fitted once to the recorded kick's (averaged over its clear
// hits, those within 6 dB of the loudest), by FIX PHASE's rule, within 2 ms either way.
lowendfit::Fit alignedFit (const juce::AudioBuffer<float>& input, const std::vector<TriggerHit>& hits,
                           const juce::AudioBuffer<float>& stack, int lead, double rate)
{
    juce::AudioBuffer<float> mono (1, input.getNumSamples());
    mono.clear();
    // Each channel is weighted by one over the channel count, so two identical channels keep their
    // level in the mono sum.
    for (int c = 0; c < input.getNumChannels(); ++c)
        mono.addFrom (0, 0, input, c, 0, input.getNumSamples(), 1.0f / (float) input.getNumChannels());
    auto loudest = 0.0f;
    for (const auto& h : hits)
        loudest = std::max (loudest, h.level);
    std::vector<long long> onsets;
    std::vector<float> levels;
    // Half the loudest level is about 6 dB down: with a loudest hit of 0.8, one at 0.4 stays and
    // one at 0.39 is dropped.
    for (const auto& h : hits)
        if (h.level >= 0.5f * loudest)
        {
            onsets.push_back (h.onset);
            levels.push_back (h.level);
        }
    const auto length = (int) std::lround (0.15 * rate);
    const auto recorded = lowendfit::averageFrom (mono.getReadPointer (0), mono.getNumSamples(), onsets, levels, length);
    std::vector<float> own ((size_t) length, 0.0f);
    // Starts at the stack's onset, so index 0 means the onset in both buffers; whatever lies past
    // the end of the render stays zero.
    for (int i = 0; i < length && lead + i < stack.getNumSamples(); ++i)
        own[(size_t) i] = stack.getSample (0, lead + i);
    // Both at one scale, so neither's level decides the fit.
    const auto peakOf = [] (const std::vector<float>& v) { auto p = 0.0f; for (auto x : v) p = std::max (p, std::abs (x)); return p; };
    // A silent stack gets a scale of 0 instead of a division by zero.
    const auto scale = peakOf (own) > 0.0f ? peakOf (recorded) / peakOf (own) : 0.0f;
    for (auto& v : own)
        v *= scale;
    return lowendfit::fit (recorded, own, (int) std::lround (0.002 * rate));
}
} // namespace

int runTrigger (juce::StringArray& args, std::ostream& out)
{
    const auto output = takeOutputFile (args);
    const auto inputPath = takeOption (args, "--input");
    TriggerSettings settings;
    settings.thresholdDb = numberWithin (args, "--threshold", settings.thresholdDb, -80.0f, 0.0f);
    settings.retriggerMs = numberWithin (args, "--retrigger", settings.retriggerMs, 5.0f, 1000.0f);
    // The default is turned into percent first, so that it and a typed value go through the same
    // division.
    settings.dynamics = numberWithin (args, "--dynamics", 100.0f * settings.dynamics, 0.0f, 100.0f) / 100.0f;
    const auto mix = numberWithin (args, "--mix", 0.0f, 0.0f, 100.0f) / 100.0f;
    const bool json = takeFlag (args, "--json");
    const bool align = takeFlag (args, "--align");
    const auto recipe = takeRecipeOptions (args);
    // Has to follow every take above, or valid options would be refused as leftovers.
    rejectLeftovers (args, "trigger");
    if (inputPath.isEmpty())
        throw CliError ("trigger: give the recording with --input FILE");

    double rate = 44100.0;
    const auto input = readRecording (juce::File::getCurrentWorkingDirectory().getChildFile (inputPath), rate);
    const auto found = recordingtrigger::detect (input, rate, settings, true);

    // Each hit plays the stack at the root with the hit's velocity, early by the stack's own
    // lead, so that the stack's onset lands on the recorded onset.
    int lead = 0;
    const auto stack = stackHit (recipe, rate, lead);
    // The average needs at least one hit, so a recording without hits keeps the default fit even
    // with --align.
    const auto fit = align && ! found.hits.empty() ? alignedFit (input, found.hits, stack, lead, rate) : lowendfit::Fit {};
    OrrinthProcessor proc;
    applyRecipe (proc, recipe);
    proc.setParamValue ("human", 0.0f);
    const auto root = (int) proc.parameterTree().getRawParameterValue ("root")->load();
    juce::Array<Note> notes;
    for (const auto& hit : found.hits)
    {
        // The floor is 1 because a MIDI note-on with velocity 0 counts as a note-off.
        const auto velocity = (juce::uint8) juce::jlimit (1, 127, (int) std::lround (hit.velocity * 127.0f));
        // An onset at 10000 with a lead of 120 and a shift of -5 starts its note at 9875. A start
        // before the recording is held at 0, so that hit sounds later than its onset.
        notes.add ({ std::max<juce::int64> (0, hit.onset - lead + fit.shift), juce::MidiMessage::noteOn (1, root, velocity) });
    }

    const auto channels = input.getNumChannels();
    // At least one sample is rendered even for an empty recording; the result is then cut back to
    // zero length.
    auto result = playThrough (proc, notes, std::max (1, input.getNumSamples()), 512, channels, rate);
    if (input.getNumSamples() == 0)
        result.setSize (channels, 0);
    // Comes before the mix, so only the stack is flipped and the recording keeps its polarity.
    if (fit.inverted)
        result.applyGain (-1.0f);
    for (int c = 0; c < channels && mix > 0.0f; ++c)
        result.addFrom (c, 0, input, c, 0, input.getNumSamples(), mix);
    writeFloatWav (output, result, rate);

    if (json)
    {
        juce::Array<juce::var> hits;
        // Notes were added one per hit in the same order, so one index serves both lists.
        for (int i = 0; i < notes.size(); ++i)
        {
            auto* row = new juce::DynamicObject();
            // The onset as detected, not the moved start of the note.
            row->setProperty ("sample", (juce::int64) found.hits[(size_t) i].onset);
            row->setProperty ("velocity", notes[i].message.getVelocity());
            hits.add (juce::var (row));
        }
        auto* top = new juce::DynamicObject();
        top->setProperty ("hits", hits);
        top->setProperty ("latency", found.latency);
        if (align)
        {
            auto* aligned = new juce::DynamicObject();
            aligned->setProperty ("shift", fit.shift);
            aligned->setProperty ("inverted", fit.inverted);
            top->setProperty ("align", juce::var (aligned));
        }
        out << juce::JSON::toString (juce::var (top), true) << "\n";
        return 0;
    }
    out << output.getFullPathName() << "  " << result.getNumSamples() << " samples, " << channels << " ch, " << rate
        << " Hz, " << found.hits.size() << " hits, latency " << found.latency << " samples\n";
    return 0;
}
} // namespace cli
