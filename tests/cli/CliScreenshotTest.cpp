/*
 * Runs the screenshot command through runCli and judges it by its exit code, its printed text and
 * the PNG it leaves. The pictures that are meant to be written go into a TempFolder and are loaded
 * back to check their size or compare their pixels. Bad command lines must end in exit code 2 with
 * one line of error, while a well-formed request that cannot be carried out ends in 1. The pose
 * test takes a plain picture of a sheet first and holds each posed one against it.
 */
#include "CliRunner.h"
#include "SlotTestSupport.h"
#include "TestAudio.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <sstream>

namespace
{
} // namespace

TEST (CliScreenshot, WritesEachSheetAsAPngOfTheAskedSizeAndScale)
{
    testaudio::TempFolder tmp;
    // The kick must exist before the table is used, because the result page case loads it into
    // slot 0 and has to cook it.
    const auto kick = "0=" + slottest::writeKick (tmp.file ("kick.wav"), 0.3).getFullPathName();
    const struct { juce::StringArray args; int w, h; } cases[] {
        { { "--what", "theme" }, 960, 760 },
        { { "--what", "widgets" }, 760, 440 },
        { { "--what", "widgets", "--scale", "2" }, 1520, 880 },
        { { "--what", "widgets", "--size", "600x500", "--scale", "1.5" }, 900, 750 },
        { {}, 960, 760 }, // the theme sheet by default
        { { "--what", "theme", "--active", "5", "--set", "tune3=-2" }, 960, 760 }, // recipe options are taken
        { { "--what", "strip" }, 254, 436 },
        { { "--what", "strip", "--slot", "7", "--face", "shaping", "--drag-over", "--scale", "2" }, 508, 872 },
        { { "--what", "strip", "--slot", "1", "--missing", "1=/gone/kick.wav" }, 254, 436 },
        { { "--what", "cauldron" }, 788, 178 },
        { { "--what", "cauldron", "--time", "2.5", "--pulse", "1", "--stir", "0.5", "--pour", "2:rings@0.8",
            "--pour", "0:3@1.2", "--size", "560x300" }, 560, 300 },
        { { "--what", "editor" }, 820, 780 },
        { { "--what", "editor", "--size", "1000x780", "--flash", "hello", "--smoke", "0.45", "--scale", "0.5" }, 500, 390 },
        { { "--what", "editor", "--page", "result", "--load", kick }, 820, 780 },
    };
    // The counter gives each case its own file, so a case that writes nothing cannot pass by
    // reading the picture of the case before it.
    int i = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto png = tmp.file ("shots/" + juce::String (i++) + ".png");
        juce::StringArray args { "screenshot", "-o", png.getFullPathName() };
        args.addArray (c.args);
        const auto r = runCli (args);
        // A failed run leaves no picture worth loading, so the test stops here and shows the
        // command's own error text.
        ASSERT_EQ (r.code, 0) << r.err;
        EXPECT_NE (r.out.find (png.getFullPathName().toStdString()), std::string::npos);

        const auto image = juce::ImageFileFormat::loadFrom (png);
        // JUCE hands back an invalid image when the file is missing or cannot be decoded, and its
        // width and height would then be 0.
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.w);
        EXPECT_EQ (image.getHeight(), c.h);
    }
}

// Each row pairs a command line with the text its error must contain. Some values are out of range
// or malformed, some options do not belong to the chosen sheet (--time on a strip, --drag-over on
// the theme), and one row has no -o. In the row with five pours the first four are accepted and
// the fifth, 4:0@0, is the one named.
TEST (CliScreenshot, BadArgumentsNameTheArgument)
{
    const struct { juce::StringArray args; const char* mentions; } cases[] {
        { { "screenshot", "--what", "kettle", "-o", "x.png" }, "--what kettle" },
        { { "screenshot", "--what", "strip", "--slot", "10", "-o", "x.png" }, "--slot 10" },
        { { "screenshot", "--what", "strip", "--face", "back", "-o", "x.png" }, "--face back" },
        { { "screenshot", "--what", "strip", "--time", "2", "-o", "x.png" }, "--time" },
        { { "screenshot", "--what", "theme", "--drag-over", "-o", "x.png" }, "--drag-over" },
        { { "screenshot", "--what", "cauldron", "--pour", "1:splash@0.5", "-o", "x.png" }, "--pour 1:splash@0.5" },
        { { "screenshot", "--what", "cauldron", "--pour", "1:rings@2", "-o", "x.png" }, "--pour 1:rings@2" },
        { { "screenshot", "--what", "cauldron", "--pour", "1-rings", "-o", "x.png" }, "--pour 1-rings" },
        { { "screenshot", "--what", "cauldron", "--pulse", "1.5", "-o", "x.png" }, "--pulse 1.5" },
        { { "screenshot", "--what", "cauldron", "--pour", "0:0@0", "--pour", "1:1@0", "--pour", "2:2@0",
            "--pour", "3:3@0", "--pour", "4:0@0", "-o", "x.png" }, "--pour 4:0@0" },
        { { "screenshot", "--what", "strip", "--missing", "0=", "-o", "x.png" }, "--missing 0=" },
        { { "screenshot", "--scale", "0", "-o", "x.png" }, "--scale 0" },
        { { "screenshot", "--scale", "two", "-o", "x.png" }, "--scale two" },
        { { "screenshot", "--size", "600", "-o", "x.png" }, "--size 600" },
        { { "screenshot", "--size", "8x8", "-o", "x.png" }, "--size 8x8" },
        { { "screenshot", "--size", "-5x100", "-o", "x.png" }, "--size -5x100" },
        { { "screenshot", "--what", "theme" }, "-o" },
        { { "screenshot", "--colour", "red", "-o", "x.png" }, "--colour" },
        { { "screenshot", "--set", "tune3=99", "-o", "x.png" }, "tune3=99" },
        { { "screenshot", "--what", "editor", "--page", "back", "-o", "x.png" }, "--page back" },
        { { "screenshot", "--what", "editor", "--smoke", "1.5", "-o", "x.png" }, "--smoke 1.5" },
        { { "screenshot", "--what", "strip", "--flash", "hi", "-o", "x.png" }, "--flash" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto r = runCli (c.args);
        // The exact code matters: 2 stands for a wrong command line, while the empty cauldron
        // further down expects 1.
        EXPECT_EQ (r.code, 2);
        EXPECT_NE (r.err.find (c.mentions), std::string::npos) << r.err;
        // Exactly one newline means one finished line, so a usage text printed after the message
        // would fail here.
        EXPECT_EQ (std::count (r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // The rows with -o share the relative name x.png, so one look at the working directory after
    // the loop covers them. An x.png already lying there would fail the test as well.
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("x.png").exists());
}

TEST (CliScreenshot, HelpListsTheCommandAndItsPictures)
{
    const auto r = runCli ({ "--help" });
    // The help must arrive on the normal output, not the error stream. The search is for
    // substrings, so a word also counts when it is found inside a longer one.
    for (const auto* word : { "screenshot", "--what", "--scale", "--size", "theme", "widgets", "strip", "cauldron",
                              "--slot", "--face", "--drag-over", "--time", "--pour", "--pulse", "--stir", "--missing",
                              "editor", "--page", "--flash", "--smoke" })
        EXPECT_NE (r.out.find (word), std::string::npos) << word;
}

TEST (CliScreenshot, ResultPageNeedsASuccessfulCook)
{
    testaudio::TempFolder tmp;
    const auto png = tmp.file ("result.png");
    // No --load is given, so the slots are empty. The arguments themselves are valid, which is why
    // the failure is 1 and not 2.
    const auto r = runCli ({ "screenshot", "--what", "editor", "--page", "result", "-o", png.getFullPathName() });
    EXPECT_EQ (r.code, 1);
    EXPECT_NE (r.err.find ("(!) the cauldron is empty; add ingredients first"), std::string::npos) << r.err;
    // The failure has to come before anything is written, so that no half-made picture is left
    // behind.
    EXPECT_FALSE (png.exists());
}

// An option that is parsed but then ignored gives the same pixels as the plain sheet, which the
// size checks above would not notice.
TEST (CliScreenshot, EachPoseOptionChangesThePicture)
{
    testaudio::TempFolder tmp;
    int shots = 0;
    // The lambda counts shots by reference, so file names go on from pose0.png across all sheets.
    // It uses EXPECT because gtest's ASSERT needs a function that returns void.
    const auto shoot = [&tmp, &shots] (const juce::StringArray& pose)
    {
        const auto png = tmp.file ("pose" + juce::String (shots++) + ".png");
        juce::StringArray args { "screenshot", "-o", png.getFullPathName() };
        args.addArray (pose);
        const auto r = runCli (args);
        EXPECT_EQ (r.code, 0) << r.err;
        return juce::ImageFileFormat::loadFrom (png);
    };
    // Walks the area of the first image and stops at the first unequal pixel. Both pictures should
    // have the same size, which holds here because no pose passes --size or --scale. If the first
    // image has no pixels the answer is false, and the EXPECT_TRUE checks then fail.
    const auto differ = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;
        return false;
    };

    const auto strip = shoot ({ "--what", "strip" });
    for (const auto& pose : { juce::StringArray { "--slot", "3" }, juce::StringArray { "--face", "shaping" },
                              juce::StringArray { "--drag-over" }, juce::StringArray { "--missing", "0=/gone/kick.wav" } })
    {
        juce::StringArray args { "--what", "strip" };
        args.addArray (pose);
        EXPECT_TRUE (differ (strip, shoot (args))) << pose.joinIntoString (" ");
    }

    const auto cauldron = shoot ({ "--what", "cauldron" });
    // The stir is posed together with a time because its hue shift depends on the moment:
    // CauldronTest expects 0.22 x sin(1.8) for a full stir at 0.3 s.
    for (const auto& pose : { juce::StringArray { "--time", "1.5" }, juce::StringArray { "--pulse", "1" },
                              juce::StringArray { "--stir", "1", "--time", "0.3" }, juce::StringArray { "--pour", "1:vapour@0.8" } })
    {
        juce::StringArray args { "--what", "cauldron" };
        args.addArray (pose);
        EXPECT_TRUE (differ (cauldron, shoot (args))) << pose.joinIntoString (" ");
    }
    const auto editor = shoot ({ "--what", "editor" });
    for (const auto& pose : { juce::StringArray { "--flash", "hello" }, juce::StringArray { "--smoke", "0.3" } })
    {
        juce::StringArray args { "--what", "editor" };
        args.addArray (pose);
        EXPECT_TRUE (differ (editor, shoot (args))) << pose.joinIntoString (" ");
    }

    // The same pose twice gives the same picture: the cauldron's bubbles have a fixed seed.
    EXPECT_FALSE (differ (cauldron, shoot ({ "--what", "cauldron" })));
}
