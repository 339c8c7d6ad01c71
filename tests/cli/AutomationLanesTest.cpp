/*
 * Checks how --automate options become parameter changes. takeAutomationLanes removes the lanes
 * from the argument list, parseAutomationLanes checks them against the parameter tree and the
 * render's length and returns one list of points, and applyAutomationPoint writes a point to the
 * tree. Bad input leaves either of the first two as a CliError.
 */
#include "AutomationLanes.h"
#include "CliError.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

TEST (AutomationLanes, ReadsEachLaneInItsUnitsAndMergesThemInSampleOrder)
{
    OrrinthProcessor proc;
    // The lanes are scattered among other options, and one has a space after its comma, to show
    // that neither matters.
    juce::StringArray args { "render", "--automate", "master=0:1, 300:0.5", "-o", "x.wav", "--automate", "pol1=100:on,300:off",
                             "--automate", "root=50:A1" };
    const auto lanes = cli::takeAutomationLanes (args);
    EXPECT_EQ (args, juce::StringArray ({ "render", "-o", "x.wav" }));
    ASSERT_EQ (lanes.size(), 3);

    const auto points = cli::parseAutomationLanes (lanes, proc.parameterTree(), 1000);
    struct Expected { const char* id; juce::int64 sample; float value; };
    // The note name A1 becomes 45 and on/off become 1 and 0. At sample 300 two points meet, and
    // master, given first, stays first.
    const Expected expected[] { { "master", 0, 1.0f }, { "root", 50, 45.0f }, { "pol1", 100, 1.0f },
                                { "master", 300, 0.5f }, { "pol1", 300, 0.0f } };
    ASSERT_EQ (points.size(), std::size (expected));
    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_EQ (points[i].id, expected[i].id) << i;
        EXPECT_EQ (points[i].sample, expected[i].sample) << i;
        EXPECT_EQ (points[i].value, expected[i].value) << i;
    }

    // A point is written as a host writes automation: the value, in the parameter's units.
    cli::applyAutomationPoint (proc.parameterTree(), points[3]);
    EXPECT_FLOAT_EQ (proc.parameterTree().getRawParameterValue ("master")->load(), 0.5f);
}

TEST (AutomationLanes, RefusesABadLaneNamingItAndWhy)
{
    OrrinthProcessor proc;
    struct Case { const char* lane; const char* mentions; };
    // Points within a lane must strictly ascend, so a repeated sample 10 is refused too. A render
    // of 1000 samples ends at 999, which makes 1000 the first position out of reach.
    const Case bad[] {
        { "nosuch=0:1", "unknown parameter \"nosuch\"" },
        { "strt1=0:10", "not automatable" },
        { "master=0:7", "out of range" },
        { "master=0:loud", "not a number" },
        { "master", "expected ID=SAMPLE:VALUE" },
        { "master=", "no points" },
        { "master=0", "expected SAMPLE:VALUE" },
        { "master=0:1,,10:0", "expected SAMPLE:VALUE" },
        { "master=-5:1", "whole number" },
        { "master=2.5:1", "whole number" },
        { "master=10:1,5:0", "out of order" },
        { "master=10:1,10:0", "out of order" },
        { "master=0:1,1000:0", "beyond the render's 1000 samples" },
        { "pol1=0:maybe", "expected 0 or 1" },
    };
    for (const auto& c : bad)
    {
        try
        {
            cli::parseAutomationLanes ({ c.lane }, proc.parameterTree(), 1000);
            // Reached when nothing was thrown, so a lane wrongly accepted fails by name.
            ADD_FAILURE() << c.lane << " was taken";
        }
        catch (const cli::CliError& e)
        {
            EXPECT_EQ (e.exitCode, 2);
            EXPECT_NE (std::string (e.what()).find (std::string ("--automate ") + c.lane), std::string::npos) << e.what();
            EXPECT_NE (std::string (e.what()).find (c.mentions), std::string::npos) << e.what();
        }
    }

    // Both lanes are valid alone and their samples ascend; naming the same parameter twice is the
    // error.
    EXPECT_THROW (cli::parseAutomationLanes ({ "master=0:1", "master=10:0" }, proc.parameterTree(), 1000), cli::CliError);
    // The option comes last, with no lane after it to take.
    juce::StringArray args { "render", "--automate" };
    EXPECT_THROW (cli::takeAutomationLanes (args), cli::CliError);
}
