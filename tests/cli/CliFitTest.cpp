/*
 * Ranks one folder of candidates twice and requires the same order both times. One ranking comes
 * from `runCli` with `--json`, the other is put together here from FolderListing, FileAnalyser,
 * stackfit and browserorder. The loop does this once per sort, then the last part reads the plain
 * text report and tries a call without a slot. The two rankings are comparable only while both
 * sides get the same folder, the same click in slot 0 and the same target slot 1.
 */
#include "CliRunner.h"
#include "SlotTestSupport.h"
#include "browser/BrowserOrder.h"
#include "browser/FileAnalyser.h"
#include "browser/FolderListing.h"
#include "fit/StackFit.h"
#include "slots/SampleDecoding.h"

#include <gtest/gtest.h>

// `fit` ranks candidates for a slot exactly as the sample browser's fit sorts do.


TEST (CliFit, RanksAsTheBrowserDoesAndSaysWhatTheStackLacks)
{
    testaudio::TempFolder tmp;
    const auto stackClick = tmp.file ("stack click.wav");
    ASSERT_TRUE (testaudio::writeAudioFile (stackClick, testaudio::clickBurst (0.6f), 44100.0));
    const auto folder = tmp.file ("candidates");
    ASSERT_TRUE (folder.createDirectory());
    slottest::writeKick (folder.getChildFile ("a low kick.wav"), 0.6, 44100.0, 1, 48.0);
    slottest::writeKick (folder.getChildFile ("b mid kick.flac"), 0.4, 48000.0, 2, 90.0);
    ASSERT_TRUE (testaudio::writeAudioFile (folder.getChildFile ("c another click.wav"), testaudio::clickBurst (0.6f), 44100.0));
    slottest::writeKick (folder.getChildFile ("d high kick.wav"), 0.3, 44100.0, 1, 180.0);
    ASSERT_TRUE (folder.getChildFile ("e broken.wav").replaceWithText ("not audio"));
    const juce::StringArray stack { "--load", "0=" + stackClick.getFullPathName() };

    // An empty flag stands for a call with no sort option, which has to match fitsBest. It is not
    // passed on, since an empty string would still count as an argument.
    for (const auto& [flag, sortBy] : { std::pair<juce::String, browserorder::SortBy> { "", browserorder::SortBy::fitsBest },
                                        { "--fills-gap", browserorder::SortBy::fillsGap } })
    {
        SCOPED_TRACE (flag);
        auto args = juce::StringArray { "fit", "--slot", "1", "--candidates", folder.getFullPathName(), "--json" };
        if (flag.isNotEmpty())
            args.add (flag);
        args.addArray (stack);
        const auto run = runCli (args);
        ASSERT_EQ (run.code, 0) << run.err;
        const auto report = juce::JSON::parse (juce::String (run.out));
        EXPECT_EQ (report["gap"].toString(), "sub thin below 120 Hz");
        juce::StringArray cliOrder;
        for (const auto& row : *report["candidates"].getArray())
            cliOrder.add (juce::File (row["file"].toString()).getFileName());
        EXPECT_EQ (cliOrder[0], "a low kick.wav") << "the sub the stack lacks";
        // Index 4 is the last of five: a file that holds no audio is still listed, behind the four
        // playable ones.
        EXPECT_EQ (cliOrder[4], "e broken.wav");

        // The browser's model: the folder analysed in the background, each row judged against
        // the same stack, sorted by the page's fit sort.
        OrrinthProcessor p;
        ASSERT_TRUE (p.loadSampleIntoSlot (0, stackClick));
        const auto picture = stackfit::picture (p.layers(), p.getActiveSlots(), 1, std::nullopt, true, true);
        // Each pass gets a cache path of its own, "cache" and then "cache--fills-gap".
        AnalysisCache cache (tmp.file ("cache" + flag));
        FileAnalyser analyser (cache);
        std::vector<browserorder::Row> rows;
        for (const auto& f : FolderListing::of (folder).files)
            rows.push_back ({ f, analyser.request (f) });
        // Analysis runs in the background, so the results are collected only once nothing is
        // pending; taken earlier, some rows would be sorted without their facts.
        while (analyser.pending() > 0)
            juce::Thread::sleep (5);
        for (const auto& [file, facts] : analyser.takeFinished())
            for (auto& row : rows)
                if (row.file == file)
                {
                    row.facts = facts;
                    // Only a file with a fit measurement can be judged. A row without one keeps
                    // its default `judged`, and `arrange` still has to place it.
                    if (facts.fit)
                        row.judged = stackfit::judge (picture, *facts.fit);
                }
        juce::StringArray browserOrder;
        // `arrange` gives indices into `rows`, not rows, so `rows` must stay unchanged until the
        // names are read.
        for (const auto i : browserorder::arrange (rows, {}, sortBy))
            browserOrder.add (rows[(size_t) i].file.getFileName());
        EXPECT_EQ (browserOrder, cliOrder);
    }

    // The text form: the gap line, then one ranked line per candidate.
    auto textArgs = juce::StringArray { "fit", "--slot", "1", "--candidates", folder.getFullPathName() };
    textArgs.addArray (stack);
    const auto text = runCli (textArgs);
    ASSERT_EQ (text.code, 0) << text.err;
    EXPECT_EQ (juce::String (text.out).upToFirstOccurrenceOf ("\n", false, false), "gap: sub thin below 120 Hz");
    EXPECT_TRUE (juce::String (text.out).contains ("1. a low kick.wav  score "));
    EXPECT_TRUE (juce::String (text.out).contains ("(nothing below 1 kHz for the body)")) << "a click is no CORE: " << text.out;
    EXPECT_EQ (runCli ({ "fit", "--candidates", folder.getFullPathName() }).code, 2);
}
