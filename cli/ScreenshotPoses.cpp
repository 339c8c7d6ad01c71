/*
 * Builds the pose for one showcase by taking from args just the options that its name allows. The
 * strip, cauldron and editor branches each check their values and throw through fail, which puts
 * the option text before the reason. Options of another branch stay in args for the caller to
 * refuse, and a showcase with any other name gets the default pose.
 */
#include "ScreenshotPoses.h"

#include "CliError.h"
#include "RecipeOptions.h"

namespace cli
{
namespace
{
[[noreturn]] void fail (const juce::String& arg, const juce::String& why)
{
    throw CliError ((arg + ": " + why).toStdString());
}

// The lowest value doubles as the default when the option is absent. Both ends of the range are
// accepted.
float takeLevel (juce::StringArray& args, const juce::String& name, float lowest, float highest)
{
    const auto text = takeOption (args, name);
    if (text.isEmpty())
        return lowest;
    const auto arg = name + " " + text;
    const auto v = parseNumber (text, arg);
    if (v < lowest || v > highest)
        fail (arg, "must be " + juce::String (lowest) + ".." + juce::String (highest));
    return v;
}

// The order matters: an index here is the kind's number, so "rings" and "1" mean the same.
const juce::StringArray pourKinds { "vapour", "rings", "droplets", "sparkles" };

// "N:KIND@AGE": slot N's colour, the effect by name or number, seconds since the pour began.
ShowcaseOptions::PourPose parsePour (const juce::String& text)
{
    const auto arg = "--pour " + text;
    if (! text.containsChar (':') || ! text.containsChar ('@'))
        fail (arg, "expected SLOT:KIND@AGE, like 2:rings@0.8");

    const auto slot = parseSlot (text.upToFirstOccurrenceOf (":", false, false), arg);
    const auto kindText = text.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf ("@", false, false).trim();
    auto kind = pourKinds.indexOf (kindText, true);
    // The length test is needed because containsOnly is also true for empty text; it keeps "12"
    // out too.
    if (kind < 0 && kindText.length() == 1 && kindText.containsOnly ("0123"))
        kind = kindText.getIntValue();
    if (kind < 0)
        fail (arg, "kind must be " + pourKinds.joinIntoString (", ") + " or 0..3");

    const auto age = parseNumber (text.fromFirstOccurrenceOf ("@", false, false), arg);
    if (age < 0.0f || age > 1.6f)
        fail (arg, "age must be 0..1.6 seconds");
    return { slot, kind, age };
}
} // namespace

ShowcaseOptions takeShowcasePose (juce::StringArray& args, const Showcase& showcase)
{
    ShowcaseOptions pose;
    const juce::String what (showcase.name);

    if (what == "strip")
    {
        const auto slotText = takeOption (args, "--slot", "0");
        pose.slot = parseSlot (slotText, "--slot " + slotText);
        const auto face = takeOption (args, "--face", "mix");
        if (face != "mix" && face != "shaping" && face != "velocity")
            fail ("--face " + face, "face must be mix, shaping or velocity");
        pose.face = face == "shaping" ? strip::Face::shaping : face == "velocity" ? strip::Face::velocity : strip::Face::mix;
        pose.dragOver = takeFlag (args, "--drag-over");
    }
    else if (what == "cauldron")
    {
        pose.time = takeLevel (args, "--time", 0.0f, 100000.0f);
        pose.pulse = takeLevel (args, "--pulse", 0.0f, 1.0f);
        pose.stir = takeLevel (args, "--stir", 0.0f, 1.0f);
        // Each round relies on takeOption removing the --pour it returns; empty text ends the
        // loop.
        for (auto text = takeOption (args, "--pour"); text.isNotEmpty(); text = takeOption (args, "--pour"))
        {
            pose.pours.push_back (parsePour (text));
            // Checked after the push, so four pours pass and the fifth throws.
            if (pose.pours.size() > 4)
                fail ("--pour " + text, "at most four pours run at once");
        }
    }
    else if (what == "editor")
    {
        const auto page = takeOption (args, "--page", "cauldron");
        if (page != "cauldron" && page != "result" && page != "browser")
            fail ("--page " + page, "page must be cauldron, result or browser");
        pose.resultPage = page == "result";
        // --slot and --folder are taken for the browser page alone, so with another page they stay
        // in args and are refused.
        if (page == "browser")
        {
            const auto slotText = takeOption (args, "--slot", "1");
            pose.browseSlot = parseSlot (slotText, "--slot " + slotText);
            const auto folderText = takeOption (args, "--folder", ".");
            // A relative folder is resolved against the working directory, "." being that
            // directory itself, and an absolute path is used as it is.
            pose.browseFolder = juce::File::getCurrentWorkingDirectory().getChildFile (folderText);
            if (! pose.browseFolder.isDirectory())
                fail ("--folder " + folderText, "no such folder");
        }
        pose.flash = takeOption (args, "--flash");
        pose.playPanel = takeFlag (args, "--play-panel");
        // takeLevel would answer 0 for a missing option; this test keeps the default of pose.smoke
        // instead.
        if (args.contains ("--smoke"))
            pose.smoke = takeLevel (args, "--smoke", 0.0f, 1.0f);
    }
    return pose;
}
} // namespace cli
