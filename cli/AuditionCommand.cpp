/*
 * Auditions sample files in one slot of a recipe's stack and writes one rendered hit of the whole
 * stack per readable candidate. All options are taken from the argument list and checked before
 * the processor is built. A single processor then serves the whole run: each candidate is
 * previewed, played, written and reported before endCandidate and the next one. Results go out as
 * a text line per candidate, or as one JSON object after the last.
 */
#include "AudioOutput.h"
#include "CliError.h"
#include "Commands.h"
#include "HostPlayback.h"
#include "RecipeOptions.h"
#include "engine/HitVelocity.h"
#include "plugin/PluginProcessor.h"

#include <ostream>

namespace cli
{
namespace
{
// One name per output, in the candidates' order: a second "kick" becomes "kick (2)".
juce::File outputFor (const juce::File& folder, const juce::File& candidate, juce::StringArray& taken)
{
    auto stem = candidate.getFileNameWithoutExtension();
    // The comparison ignores case, so Kick.wav and kick.aif become "Kick.wav" and "kick (2).wav"
    // and cannot overwrite each other where file names ignore case.
    for (int n = 2; taken.contains (stem, true); ++n)
        stem = candidate.getFileNameWithoutExtension() + " (" + juce::String (n) + ")";
    taken.add (stem);
    return folder.getChildFile (stem + ".wav");
}
} // namespace

int runAudition (juce::StringArray& args, std::ostream& out)
{
    const auto output = takeOutputFile (args);
    const auto slotText = takeOption (args, "--slot");
    const bool align = takeFlag (args, "--align");
    const bool phase = takeFlag (args, "--phase");
    const bool json = takeFlag (args, "--json");
    const auto rate = parseRate (takeOption (args, "--rate", "44100"));
    const auto candidates = takeCandidates (args);
    const auto recipe = takeRecipeOptions (args);
    // Must follow every take call, since whatever is still in args counts as unknown. It precedes
    // the --slot check, so a mistyped "--slto 3" is named itself.
    rejectLeftovers (args, "audition");

    if (slotText.isEmpty())
        throw CliError ("audition: --slot N is required");
    const auto slot = parseSlot (slotText, "--slot " + slotText);
    if (candidates.isEmpty())
        throw CliError ("audition: give the candidates with --candidates DIR|FILE...");
    if (! output.isDirectory() && ! output.createDirectory())
        throw CliError (("-o " + output.getFullPathName() + ": cannot make the folder").toStdString());

    OrrinthProcessor proc;
    applyRecipe (proc, recipe);
    // Slots count from 0, so slot 5 with three active needs six. A stack that already reaches the
    // slot keeps its count.
    if (slot >= proc.getActiveSlots())
        proc.setActiveSlots (slot + 1);

    juce::Array<juce::var> rows;
    juce::StringArray taken;
    for (const auto& candidate : candidates)
    {
        // The juce::var made from this pointer holds the reference that keeps the object alive, so
        // each path through the loop must wrap the row.
        auto* row = new juce::DynamicObject();
        row->setProperty ("file", candidate.getFullPathName());
        if (! proc.previewCandidate (slot, candidate, align, phase))
        {
            row->setProperty ("error", "unreadable");
            rows.add (juce::var (row));
            if (! json)
                out << candidate.getFileName() << "  unreadable\n";
            continue;
        }

        // One hit of the whole stack, as long as the kick's length ruling lets it sound, at a
        // velocity the slot answers (the browser's audition), so the candidate is heard.
        const auto length = (int) std::ceil (proc.layers().computeCutoffSamples (rate)) + (int) (0.01 * rate);
        const auto velocity = hitvelocity::answering (proc.layers().params(), slot);
        // The length is the cut-off rounded up plus 10 ms, which is 441 samples at 44100 Hz; jmax
        // keeps the render at one sample or more.
        const auto hit = playThrough (proc, { { 0, juce::MidiMessage::noteOn (1, 36, (juce::uint8) velocity) } },
                                      juce::jmax (length, 1), 512, 2, rate);
        const auto file = outputFor (output, candidate, taken);
        writeFloatWav (file, hit, rate);

        // Offset and polarity are read back after the preview and before endCandidate, so they
        // describe the hit just written.
        const auto offset = proc.param (SlotKey::off, slot);
        const auto inverted = proc.param (SlotKey::pol, slot) > 0.5f;
        row->setProperty ("output", file.getFullPathName());
        row->setProperty ("note", proc.slots().getSlotPitchText (slot));
        row->setProperty ("offsetMs", offset);
        row->setProperty ("polarity", inverted ? "inverted" : "normal");
        row->setProperty ("phase", proc.phase().status());
        rows.add (juce::var (row));
        if (! json)
            out << candidate.getFileName() << "  " << proc.slots().getSlotPitchText (slot) << "  offset "
                << juce::String (offset, 2) << " ms  " << (inverted ? "inverted" : "normal") << "  "
                << proc.phase().status() << "\n";
        proc.endCandidate();
    }

    if (json)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("slot", slot);
        o->setProperty ("align", align);
        o->setProperty ("phase", phase);
        o->setProperty ("candidates", rows);
        out << juce::JSON::toString (juce::var (o)) << "\n";
    }
    // An unreadable candidate is reported in its row and does not change the exit status, whereas
    // a failed WAV write throws and ends the run.
    return 0;
}
} // namespace cli
