/*
 * Renders to WAV in two ways. runRender plays notes and automation through the whole processor and
 * can also write the outputs of single slots; runLayer asks the layer renderer for one slot
 * directly, without any notes. Both first take their own options from args, then the recipe
 * options, and hand what is left to rejectLeftovers before anything is rendered. The recipe is
 * applied to a fresh processor ahead of the rendering. One mask of routed slots, read once, goes
 * both to the playback call and to the code that splits the result.
 */
#include "AudioOutput.h"
#include "CliError.h"
#include "Commands.h"
#include "HostPlayback.h"
#include "RecipeOptions.h"
#include "params/SlotRoute.h"
#include "plugin/PluginProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>
#include <ostream>

namespace cli
{
namespace
{
// One whole number in a note's text, within its bounds.
int wholeIn (const juce::String& text, const juce::String& arg, const char* what, int low, int high)
{
    const auto value = parseNumber (text, arg);
    if (value < low || value > high || value != std::floor (value))
        throw CliError ((arg + ": " + what + " must be a whole number " + juce::String (low) + ".."
                         + juce::String (high)).toStdString());
    return (int) value;
}

// "--notes 0:127,22050:90:48": each note-on's output sample position, MIDI velocity and, when
// given, note number (36 otherwise). "--notes-off 11025:48": each note-off's position and note.
juce::Array<Note> parseNotes (const juce::String& text, bool offs)
{
    // Empty text has no tokens and gives an empty list, which is how an option left out adds
    // nothing. Entries keep the order they were typed in; sorting is left to the caller.
    juce::Array<Note> notes;
    const auto arg = (offs ? "--notes-off " : "--notes ") + text;
    const auto form = offs ? "SAMPLE:NOTE" : "SAMPLE:VELOCITY[:NOTE]";
    for (auto item : juce::StringArray::fromTokens (text, ",", {}))
    {
        const auto parts = juce::StringArray::fromTokens (item.trim(), ":", {});
        if (parts.size() < 2 || parts.size() > (offs ? 2 : 3))
            throw CliError ((arg + ": expected " + form + ", got \"" + item.trim() + "\"").toStdString());
        const auto position = wholeIn (parts[0], arg, "sample position", 0, std::numeric_limits<int>::max());
        if (offs)
        {
            notes.add ({ (juce::int64) position, juce::MidiMessage::noteOff (1, wholeIn (parts[1], arg, "note", 0, 127)) });
            continue;
        }
        const auto velocity = wholeIn (parts[1], arg, "velocity", 0, 127);
        const auto note = parts.size() == 3 ? wholeIn (parts[2], arg, "note", 0, 127) : 36;
        // Velocity 0 is let through; MIDI reads a note-on with velocity 0 as a note-off.
        notes.add ({ (juce::int64) position, juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity) });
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
    // The time stamps must be in seconds before they are multiplied by the rate below: 0.5 s at
    // 44100 Hz becomes sample 22050.
    midi.convertTimestampTicksToSeconds();

    juce::Array<Note> notes;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* e : *midi.getTrack (t))
            notes.add ({ (juce::int64) std::llround (e->message.getTimeStamp() * rate), e->message });
    // The tracks were appended one after another, so they are merged by position here; events on
    // the same sample keep their track order.
    std::stable_sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.sample < b.sample; });
    return notes;
}

// The slots whose layer sounds on an output of its own (OWN or BOTH), as bits.
std::uint32_t routedSlots (const OrrinthProcessor& proc)
{
    // Bit N stands for slot N, so slots 1 and 4 give 2 + 16 = 18.
    std::uint32_t routed = 0;
    for (int slot = 0; slot < numSlots; ++slot)
        if (slotRouteOf (proc.param (SlotKey::out, slot)) != SlotRoute::main)
            routed |= 1u << slot;
    return routed;
}

// The folder the slots' outputs go to, made when missing; refused before anything is rendered.
juce::File outputsFolder (const juce::String& path)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    if (! folder.isDirectory() && ! folder.createDirectory())
        throw CliError (("--outputs: cannot make the folder \"" + folder.getFullPathName() + "\"").toStdString());
    return folder;
}

// Each routed slot's stereo output, after the main channels in slot order, as DIR/NAME.wav.
void writeSlotOutputs (const juce::File& folder, const juce::AudioBuffer<float>& result, int mainChannels, std::uint32_t routed,
                       double rate, std::ostream& out)
{
    // Advances by two for routed slots only, so routed must be the mask the result was laid out
    // with. After a stereo main, slots 1 and 4 are read from channels 2-3 and 4-5.
    int channel = mainChannels;
    for (int slot = 0; slot < numSlots; ++slot)
    {
        if (((routed >> slot) & 1u) == 0)
            continue;
        juce::AudioBuffer<float> own (2, result.getNumSamples());
        for (int c = 0; c < 2; ++c)
            own.copyFrom (c, 0, result, channel + c, 0, result.getNumSamples());
        channel += 2;
        const auto file = folder.getChildFile (juce::String (slotSpecs[(size_t) slot].name) + ".wav");
        writeFloatWav (file, own, rate);
        out << file.getFullPathName() << "  " << slotSpecs[(size_t) slot].name << " on its own output\n";
    }
}
} // namespace

// Checks the options and the length before applying the recipe, and the automation and the outputs
// folder before playing, so a bad option is reported before any WAV is written.
int runRender (juce::StringArray& args, std::ostream& out)
{
    const auto output = takeOutputFile (args);
    const auto notesText = takeOption (args, "--notes");
    const auto offsText = takeOption (args, "--notes-off");
    const auto midiPath = takeOption (args, "--midi");
    const auto rate = parseRate (takeOption (args, "--rate", "44100"));
    const auto block = parseNumber (takeOption (args, "--block", "512"), "--block");
    const auto secondsText = takeOption (args, "--seconds");
    const bool mono = takeFlag (args, "--mono");
    const auto outputsText = takeOption (args, "--outputs");
    const auto lanes = takeAutomationLanes (args);
    const auto recipe = takeRecipeOptions (args);
    rejectLeftovers (args, "render");

    if (block < 1 || block > 65536 || block != std::floor (block))
        throw CliError ("--block: block size must be 1..65536");

    auto notes = parseNotes (notesText, false);
    notes.addArray (parseNotes (offsText, true));
    if (midiPath.isNotEmpty())
        notes.addArray (readMidiFile (juce::File::getCurrentWorkingDirectory().getChildFile (midiPath), rate));
    // The lists were appended as note-ons, note-offs, MIDI file, and the stable sort keeps that
    // order among events on the same sample. Both getLast below and playThrough need the list
    // sorted.
    std::stable_sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.sample < b.sample; });
    if (notes.isEmpty())
        throw CliError ("render: give the hits with --notes SAMPLE:VELOCITY,... or --midi FILE.mid");

    // Without --seconds, the render runs on for the instrument's tail after the last note.
    // With --outputs, the slots' own outputs are there as in a host that offers them.
    OrrinthProcessor proc (outputsText.isNotEmpty() ? OrrinthProcessor::SlotBuses::offered : OrrinthProcessor::SlotBuses::none);
    // The last entry may be a note-off or any other event of a MIDI file, not just a note-on.
    const auto seconds = secondsText.isNotEmpty() ? (double) parseNumber (secondsText, "--seconds")
                                                  : (double) notes.getLast().sample / rate + proc.getTailLengthSeconds();
    // At the highest rate this limit gives 600 * 384000 = 230400000 samples, which fits the int
    // used for total.
    if (seconds <= 0 || seconds > 600)
        throw CliError ("--seconds: length must be above 0 and at most 600");

    applyRecipe (proc, recipe);
    const auto channels = mono ? 1 : 2;
    const auto total = (int) std::ceil (seconds * rate);
    const auto automation = parseAutomationLanes (lanes, proc.parameterTree(), total);
    const auto folder = outputsText.isNotEmpty() ? outputsFolder (outputsText) : juce::File();
    // Read after the recipe is applied, since a --set such as out2=own changes the routes.
    const auto routed = outputsText.isNotEmpty() ? routedSlots (proc) : 0u;
    const auto result = playThrough (proc, notes, total, (int) block, channels, rate, automation, routed);

    // When the result carries more than the main channels, those are copied out first, so that the
    // main file holds nothing else.
    if (result.getNumChannels() == channels)
        writeFloatWav (output, result, rate);
    else
    {
        juce::AudioBuffer<float> mainMix (channels, total);
        for (int c = 0; c < channels; ++c)
            mainMix.copyFrom (c, 0, result, c, 0, total);
        writeFloatWav (output, mainMix, rate);
    }
    // The hit count is asked of the engine after playing, so it tells what was triggered and not
    // how many notes were given.
    out << output.getFullPathName() << "  " << total << " samples, " << channels << " ch, " << rate << " Hz, "
        << proc.engine().triggerCount() << " hits\n";
    if (outputsText.isNotEmpty())
        writeSlotOutputs (folder, result, channels, routed, rate, out);
    return 0;
}

// --samples matters to the mono branch alone, and --rate and --seconds to the stereo one: mono
// returns early and is fixed at 44100 Hz.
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
    // Equal flags mean that both or neither were given.
    if (mono == stereo)
        throw CliError ("layer: give either --mono --samples N or --stereo --rate R");

    OrrinthProcessor proc;
    applyRecipe (proc, recipe);

    if (mono)
    {
        // The default of 6615 samples is 0.15 s at 44100 Hz, and the upper limit is 600 s.
        const auto n = parseNumber (samplesText.isEmpty() ? "6615" : samplesText, "--samples " + samplesText);
        if (n < 1 || n > 44100 * 600 || n != std::floor (n))
            throw CliError (("--samples " + samplesText + ": must be 1.." + juce::String (44100 * 600)).toStdString());
        const auto rendered = proc.layers().renderSlotMono (slot, (int) n, LayerRenderer::ownOffset, LayerRenderer::ownPolarity);
        juce::AudioBuffer<float> buffer (1, (int) n);
        // Reads n floats from rendered, so renderSlotMono must return at least that many.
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
    // A length of 0 seconds is allowed, and max then keeps the file at one sample.
    juce::AudioBuffer<float> buffer (2, std::max (1, (int) std::ceil (seconds * rate)));
    // A new AudioBuffer holds undefined samples; clearing it makes whatever the render leaves
    // untouched silent.
    buffer.clear();
    proc.layers().renderSlotStereoInto (buffer, slot, rate);
    writeFloatWav (output, buffer, rate);
    out << output.getFullPathName() << "  " << buffer.getNumSamples() << " samples, stereo, " << rate << " Hz\n";
    return 0;
}
} // namespace cli
