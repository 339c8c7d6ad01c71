/*
 * Runs audition over a folder of candidates for slot 2 of a three-kick stack, then makes the same
 * choice by hand on an OrrinthProcessor and compares the two hits byte for byte. The printed JSON
 * links the halves: it gives the candidate file, the WAV written for it, and the note and phase
 * texts to expect. Incomplete or wrong arguments are checked last.
 */
#include "CliApp.h"
#include "HostPlayback.h"
#include "RecipeOptions.h"
#include "SlotTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

// `audition` tries each candidate in a slot as the browser does and writes one hit of the
// stack per candidate: the very hit a producer gets after keeping that candidate.

namespace
{
// Expects a readable WAV and returns it whole, as floats.
juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // createReaderFor takes ownership of the stream, hence the release; the final true has it
    // delete the stream if no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    juce::AudioBuffer<float> b ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&b, 0, b.getNumSamples(), 0, true, true);
    return b;
}
} // namespace

TEST (CliAudition, EachCandidateSoundsAsItWouldOnceKept)
{
    testaudio::TempFolder tmp;
    juce::StringArray stack;
    // Slot 2 is loaded too, so a candidate has to take the place of a sample that is already
    // there. The last argument gives 50, 80 and 110 for the three slots.
    for (int slot = 0; slot < 3; ++slot)
        stack.addArray ({ "--load", juce::String (slot) + "=" + slottest::writeKick (tmp.file ("layer" + juce::String (slot) + ".wav"),
                                                                                      0.5, 44100.0, 1, 50.0 + 30.0 * slot).getFullPathName() });
    const auto folder = tmp.file ("candidates");
    ASSERT_TRUE (folder.createDirectory());
    // The silence in front gives --align something to move, which the nonzero offsetMs check
    // relies on.
    auto late = slottest::silenceThenKick (2, 0.5, 44100.0);
    ASSERT_TRUE (testaudio::writeAudioFile (folder.getChildFile ("a late kick.wav"), late, 44100.0));
    slottest::writeKick (folder.getChildFile ("b tight kick.flac"), 0.4, 48000.0, 2, 62.0);
    ASSERT_TRUE (folder.getChildFile ("c broken.wav").replaceWithText ("not audio"));
    ASSERT_TRUE (folder.getChildFile ("notes.txt").replaceWithText ("not a candidate"));
    const auto out = tmp.file ("heard");

    auto args = juce::StringArray { "audition", "--slot", "2", "--align", "--phase", "--json", "--candidates",
                                    folder.getFullPathName(), "-o", out.getFullPathName() };
    args.addArray (stack);
    std::ostringstream printed, err;
    ASSERT_EQ (cli::run (args, printed, err), 0) << err.str();
    const auto result = juce::JSON::parse (juce::String (printed.str()));
    const auto* rows = result["candidates"].getArray();
    ASSERT_NE (rows, nullptr);
    ASSERT_EQ (rows->size(), 3) << "audio files only, broken ones reported";
    // The leading letters of the file names set the expected order: late kick, tight kick, broken
    // file. The loop below therefore stops after two rows.
    EXPECT_EQ ((*rows)[2]["error"].toString(), "unreadable");
    EXPECT_NE ((double) (*rows)[0]["offsetMs"], 0.0) << "the late kick was moved to the stack";

    // Kept by hand in a processor of its own, each candidate plays the hit `audition` wrote.
    for (int i = 0; i < 2; ++i)
    {
        const auto& row = (*rows)[i];
        SCOPED_TRACE (row["file"].toString());
        auto options = stack;
        // A fresh processor for each pass, so the first kept candidate cannot colour the second.
        OrrinthProcessor proc;
        cli::applyRecipe (proc, cli::takeRecipeOptions (options));
        // The two true flags correspond to --align and --phase in the command above.
        ASSERT_TRUE (proc.previewCandidate (2, juce::File (row["file"].toString()), true, true));
        ASSERT_TRUE (proc.keepCandidate());
        EXPECT_EQ (proc.slots().getSlotPitchText (2), row["note"].toString());
        EXPECT_EQ (proc.phase().status(), row["phase"].toString());

        const auto written = readWav (juce::File (row["output"].toString()));
        // One full-velocity note at sample 0, played for exactly as long as the written file, so
        // both buffers have the same length.
        const auto kept = cli::playThrough (proc, { { 0, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127) } },
                                            written.getNumSamples(), 512, 2, 44100.0);
        // Comparing bytes leaves no tolerance: even a last-bit difference in a sample fails.
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (std::memcmp (written.getReadPointer (c), kept.getReadPointer (c),
                                    sizeof (float) * (size_t) written.getNumSamples()), 0);
    }

    // What it needs, asked for by name.
    for (const auto& missing : { juce::StringArray { "audition", "--candidates", folder.getFullPathName(), "-o", out.getFullPathName() },
                                 juce::StringArray { "audition", "--slot", "1", "-o", out.getFullPathName() },
                                 juce::StringArray { "audition", "--slot", "1", "--candidates", tmp.file ("gone").getFullPathName(),
                                                     "-o", out.getFullPathName() } })
    {
        // The three cases lack --slot, lack --candidates, and name a folder that does not exist.
        // Exit code 2 marks a wrong call.
        std::ostringstream o, e;
        EXPECT_EQ (cli::run (missing, o, e), 2) << missing.joinIntoString (" ");
        EXPECT_FALSE (e.str().empty());
    }
}
