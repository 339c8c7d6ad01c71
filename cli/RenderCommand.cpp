#include "AudioOutput.h"
#include "CliError.h"
#include "Commands.h"
#include "HostPlayback.h"
#include "RecipeOptions.h"
#include "plugin/PluginProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <ostream>

namespace cli
{
namespace
{
// "--notes 0:127,22050:90": output sample position and MIDI velocity of each note-on.
juce::Array<Note> parseNotes (const juce::String& text)
{
    juce::Array<Note> notes;
    const auto arg = "--notes " + text;
    for (auto item : juce::StringArray::fromTokens (text, ",", {}))
    {
        item = item.trim();
        if (! item.contains (":"))
            throw CliError ((arg + ": expected SAMPLE:VELOCITY, got \"" + item + "\"").toStdString());
        const auto position = parseNumber (item.upToFirstOccurrenceOf (":", false, false), arg);
        const auto velocity = parseNumber (item.fromFirstOccurrenceOf (":", false, false), arg);
        if (position < 0 || position != std::floor (position))
            throw CliError ((arg + ": sample position must be a whole number >= 0").toStdString());
        if (velocity < 0 || velocity > 127 || velocity != std::floor (velocity))
            throw CliError ((arg + ": velocity must be 0..127").toStdString());
        notes.add ({ (juce::int64) position, juce::MidiMessage::noteOn (1, 36, (juce::uint8) velocity) });
    }
    return notes;
}

// Every event of every track of a standard MIDI file, placed at its sample position.
juce::Array<Note> readMidiFile (const juce::File& file, double rate)
{
    const auto arg = "--midi " + file.getFullPathName();
    juce::FileInputStream in (file);
    juce::MidiFile midi;
    if (! in.openedOk() || ! midi.readFrom (in))
        throw CliError ((arg + ": cannot read the MIDI file").toStdString());
    midi.convertTimestampTicksToSeconds();

    juce::Array<Note> notes;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* e : *midi.getTrack (t))
            notes.add ({ (juce::int64) std::llround (e->message.getTimeStamp() * rate), e->message });
    std::stable_sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.sample < b.sample; });
    return notes;
}
} // namespace

int runRender (juce::StringArray& args, std::ostream& out)
{
    const auto output = takeOutputFile (args);
    const auto notesText = takeOption (args, "--notes");
    const auto midiPath = takeOption (args, "--midi");
    const auto rate = parseRate (takeOption (args, "--rate", "44100"));
    const auto block = parseNumber (takeOption (args, "--block", "512"), "--block");
    const auto secondsText = takeOption (args, "--seconds");
    const bool mono = takeFlag (args, "--mono");
    const auto recipe = takeRecipeOptions (args);
    rejectLeftovers (args, "render");

    if (block < 1 || block > 65536 || block != std::floor (block))
        throw CliError ("--block: block size must be 1..65536");

    auto notes = parseNotes (notesText);
    if (midiPath.isNotEmpty())
        notes.addArray (readMidiFile (juce::File::getCurrentWorkingDirectory().getChildFile (midiPath), rate));
    std::stable_sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.sample < b.sample; });
    if (notes.isEmpty())
        throw CliError ("render: give the hits with --notes SAMPLE:VELOCITY,... or --midi FILE.mid");

    // Without --seconds, the render runs on for the instrument's tail after the last note.
    OrrinthProcessor proc;
    const auto seconds = secondsText.isNotEmpty() ? (double) parseNumber (secondsText, "--seconds")
                                                  : (double) notes.getLast().sample / rate + proc.getTailLengthSeconds();
    if (seconds <= 0 || seconds > 600)
        throw CliError ("--seconds: length must be above 0 and at most 600");

    applyRecipe (proc, recipe);
    const auto channels = mono ? 1 : 2;
    const auto total = (int) std::ceil (seconds * rate);
    const auto result = playThrough (proc, notes, total, (int) block, channels, rate);

    writeFloatWav (output, result, rate);
    out << output.getFullPathName() << "  " << total << " samples, " << channels << " ch, " << rate << " Hz, "
        << proc.engine().triggerCount() << " hits\n";
    return 0;
}

int runLayer (juce::StringArray& args, std::ostream& out)
{
    const auto output = takeOutputFile (args);
    const auto slotText = takeOption (args, "--slot");
    const bool mono = takeFlag (args, "--mono");
    const bool stereo = takeFlag (args, "--stereo");
    const auto samplesText = takeOption (args, "--samples");
    const auto rateText = takeOption (args, "--rate");
    const auto secondsText = takeOption (args, "--seconds");
    const auto recipe = takeRecipeOptions (args);
    rejectLeftovers (args, "layer");

    if (slotText.isEmpty())
        throw CliError ("layer: --slot N is required");
    const auto slot = parseSlot (slotText, "--slot " + slotText);
    if (mono == stereo)
        throw CliError ("layer: give either --mono --samples N or --stereo --rate R");

    OrrinthProcessor proc;
    applyRecipe (proc, recipe);

    if (mono)
    {
        const auto n = parseNumber (samplesText.isEmpty() ? "6615" : samplesText, "--samples " + samplesText);
        if (n < 1 || n > 44100 * 600 || n != std::floor (n))
            throw CliError (("--samples " + samplesText + ": must be 1.." + juce::String (44100 * 600)).toStdString());
        const auto rendered = proc.layers().renderSlotMono (slot, (int) n, LayerRenderer::ownOffset, LayerRenderer::ownPolarity);
        juce::AudioBuffer<float> buffer (1, (int) n);
        buffer.copyFrom (0, 0, rendered.data(), (int) n);
        writeFloatWav (output, buffer, 44100.0);
        out << output.getFullPathName() << "  " << (int) n << " samples, mono, 44100 Hz\n";
        return 0;
    }

    const auto rate = parseRate (rateText.isEmpty() ? "44100" : rateText);
    // Without --seconds, the file is as long as the layer sounds.
    const auto seconds = secondsText.isNotEmpty() ? (double) parseNumber (secondsText, "--seconds " + secondsText)
                                                  : proc.layers().slotSoundingSeconds (slot);
    if (seconds < 0 || seconds > 600)
        throw CliError (("--seconds " + secondsText + ": length must be 0..600").toStdString());
    juce::AudioBuffer<float> buffer (2, std::max (1, (int) std::ceil (seconds * rate)));
    buffer.clear();
    proc.layers().renderSlotStereoInto (buffer, slot, rate);
    writeFloatWav (output, buffer, rate);
    out << output.getFullPathName() << "  " << buffer.getNumSamples() << " samples, stereo, " << rate << " Hz\n";
    return 0;
}
} // namespace cli
