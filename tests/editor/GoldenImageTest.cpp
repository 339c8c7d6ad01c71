#include "GoldenCheck.h"
#include "GoldenImages.h"
#include "editor/showcase/Snapshot.h"
#include "editor/showcase/ShowcaseCatalogue.h"
#include "editor/showcase/WidgetSheet.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Where the picture is the behaviour (hand-drawn edges, drips, ripple, every widget state of
// the look and feel), the sheets are compared with committed references. See GoldenImages.h
// for how to regenerate them on purpose.

namespace
{
juce::Image render (const Showcase& showcase, float scale)
{
    OrrinthProcessor proc;
    auto component = showcase.create (proc, {});
    component->setSize (showcase.defaultWidth, showcase.defaultHeight);
    return snapshot (*component, scale);
}

struct GoldenCase
{
    const char* showcase;
    float scale;
    const char* file;
};

void PrintTo (const GoldenCase& c, std::ostream* os) { *os << c.file; }

class Golden : public testing::TestWithParam<GoldenCase> {};
} // namespace

TEST_P (Golden, SheetMatchesItsReference)
{
    const auto& c = GetParam();
    const auto* showcase = findShowcase (c.showcase);
    ASSERT_NE (showcase, nullptr);
    golden::expectMatchesReference (render (*showcase, c.scale), c.file);
}

INSTANTIATE_TEST_SUITE_P (Sheets, Golden,
                          testing::Values (GoldenCase { "theme", 1.0f, "theme@1x.png" },
                                           GoldenCase { "widgets", 1.0f, "widgets@1x.png" },
                                           GoldenCase { "widgets", 2.0f, "widgets@2x.png" }),
                          [] (const auto& param) { return juce::String (param.param.file).upToFirstOccurrenceOf (".", false, false)
                                                      .replace ("@", "_").toStdString(); });

TEST (GoldenTolerance, RenderingIsRepeatableAndASmallChangeIsCaught)
{
    const auto* widgets = findShowcase ("widgets");
    ASSERT_NE (widgets, nullptr);
    const auto a = render (*widgets, 1.0f), b = render (*widgets, 1.0f);
    const auto same = golden::compare (a, b);
    EXPECT_EQ (same.meanAbs, 0.0);

    // One button toggled on: a change a reviewer would want to see must fail the comparison.
    WidgetSheet sheet;
    sheet.setSize (widgets->defaultWidth, widgets->defaultHeight);
    for (auto* child : sheet.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == "plain")
            button->setToggleState (true, juce::dontSendNotification);
    EXPECT_FALSE (golden::withinTolerance (golden::compare (snapshot (sheet, 1.0f), a)));
}

TEST (GoldenTolerance, SheetsLookTheSameWithoutAnySystemFont)
{
    // The real command-line tool, with the framework's font search pointed at an empty folder:
    // the pictures must come out pixel for pixel as in this process, so the references hold on
    // any machine whatever fonts it has installed.
    const auto noFonts = golden::outputFolder().getChildFile ("no-fonts");
    noFonts.createDirectory();
    const auto* previous = std::getenv ("JUCE_FONT_PATH");
    const std::string saved = previous != nullptr ? previous : "";
    setenv ("JUCE_FONT_PATH", noFonts.getFullPathName().toRawUTF8(), 1);

    for (const auto* name : { "theme", "widgets" })
    {
        SCOPED_TRACE (name);
        const auto png = golden::outputFolder().getChildFile (juce::String ("no-fonts-") + name + ".png");
        png.deleteFile();
        juce::ChildProcess cli;
        ASSERT_TRUE (cli.start (juce::StringArray { ORRINTH_CLI_BINARY, "screenshot", "--what", name, "-o", png.getFullPathName() }));
        cli.readAllProcessOutput();
        ASSERT_TRUE (cli.waitForProcessToFinish (60000));
        ASSERT_EQ (cli.getExitCode(), 0u);

        const auto* showcase = findShowcase (name);
        const auto d = golden::compare (juce::ImageFileFormat::loadFrom (png), render (*showcase, 1.0f));
        EXPECT_TRUE (d.sameSize);
        EXPECT_EQ (d.meanAbs, 0.0);
    }

    if (previous != nullptr)
        setenv ("JUCE_FONT_PATH", saved.c_str(), 1);
    else
        unsetenv ("JUCE_FONT_PATH");
}
