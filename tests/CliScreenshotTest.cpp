/*
 * Calls the command-line entry point directly with string arguments and checks the exit code, both
 * output streams and the PNG written. A good call must return 0, print the picture's path and
 * leave an image of the expected pixel size. A refused call must return 2, with one line of error
 * text naming the argument.
 */
#include "CliApp.h"
#include "TestAudio.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <sstream>

namespace
{
struct CliResult
{
    int code;
    std::string out, err;
};

CliResult runCli (const juce::StringArray& args)
{
    std::ostringstream out, err;
    const int code = cli::run (args, out, err);
    return { code, out.str(), err.str() };
}
} // namespace

TEST (CliScreenshot, WritesEachSheetAsAPngOfTheAskedSizeAndScale)
{
    testaudio::TempFolder tmp;
    // Expected pixels are the sheet's logical size times the scale: widgets at scale 2 gives 1520
    // x 880, and --size 600x500 at 1.5 gives 900 x 750.
    const struct { juce::StringArray args; int w, h; } cases[] {
        { { "--what", "theme" }, 960, 760 },
        { { "--what", "widgets" }, 760, 440 },
        { { "--what", "widgets", "--scale", "2" }, 1520, 880 },
        { { "--what", "widgets", "--size", "600x500", "--scale", "1.5" }, 900, 750 },
        { {}, 960, 760 }, // the theme sheet by default
        { { "--what", "theme", "--active", "5", "--set", "tune3=-2" }, 960, 760 }, // recipe options are taken
    };
    int i = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        // The running index gives each case its own file, so a picture left by an earlier case
        // cannot satisfy a later one.
        const auto png = tmp.file ("shots/" + juce::String (i++) + ".png");
        juce::StringArray args { "screenshot", "-o", png.getFullPathName() };
        args.addArray (c.args);
        const auto r = runCli (args);
        ASSERT_EQ (r.code, 0) << r.err;
        EXPECT_NE (r.out.find (png.getFullPathName().toStdString()), std::string::npos);

        const auto image = juce::ImageFileFormat::loadFrom (png);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.w);
        EXPECT_EQ (image.getHeight(), c.h);
    }
}

TEST (CliScreenshot, BadArgumentsNameTheArgument)
{
    // The text the error must contain: the option with its refused value, or the bare option when
    // it is absent or unknown.
    const struct { juce::StringArray args; const char* mentions; } cases[] {
        { { "screenshot", "--what", "cauldron", "-o", "x.png" }, "--what cauldron" },
        { { "screenshot", "--scale", "0", "-o", "x.png" }, "--scale 0" },
        { { "screenshot", "--scale", "two", "-o", "x.png" }, "--scale two" },
        { { "screenshot", "--size", "600", "-o", "x.png" }, "--size 600" },
        { { "screenshot", "--size", "8x8", "-o", "x.png" }, "--size 8x8" },
        { { "screenshot", "--size", "-5x100", "-o", "x.png" }, "--size -5x100" },
        { { "screenshot", "--what", "theme" }, "-o" },
        { { "screenshot", "--colour", "red", "-o", "x.png" }, "--colour" },
        { { "screenshot", "--set", "tune3=99", "-o", "x.png" }, "tune3=99" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto r = runCli (c.args);
        EXPECT_EQ (r.code, 2);
        EXPECT_NE (r.err.find (c.mentions), std::string::npos) << r.err;
        // One newline means the complaint is a single finished line, with no usage text after it.
        EXPECT_EQ (std::count (r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // Most refused calls name x.png relative to the working directory; none may have written it.
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("x.png").exists());
}

TEST (CliScreenshot, HelpListsTheCommandAndItsPictures)
{
    const auto r = runCli ({ "--help" });
    for (const auto* word : { "screenshot", "--what", "--scale", "--size", "theme", "widgets" })
        EXPECT_NE (r.out.find (word), std::string::npos) << word;
}
