/*
 * Turns the arguments of one screenshot command into a PNG file. Each helper takes its own options
 * out of args, whatever is left is refused, and only then is a processor built and given the
 * recipe. The chosen showcase makes a component from that processor and the pose, which is sized,
 * drawn at the scale and written out. Bad input leaves as a CliError before the output file is
 * touched.
 */
#include "AudioOutput.h"
#include "CliError.h"
#include "Commands.h"
#include "RecipeOptions.h"
#include "ScreenshotPoses.h"
#include "editor/showcase/ShowcaseCatalogue.h"
#include "editor/showcase/Snapshot.h"
#include "plugin/PluginProcessor.h"

#include <ostream>

namespace cli
{
namespace
{
// Returns a reference into the catalogue; an unknown name throws with the list of known ones.
const Showcase& parseShowcase (const juce::String& name)
{
    if (const auto* s = findShowcase (name))
        return *s;
    juce::StringArray names;
    for (const auto& s : showcaseCatalogue())
        names.add (s.name);
    throw CliError (("--what " + name + ": no such picture (" + names.joinIntoString (", ") + ")").toStdString());
}

float parseScale (const juce::String& text)
{
    const auto arg = "--scale " + text;
    const auto scale = parseNumber (text, arg);
    if (scale < 0.25f || scale > 8.0f)
        throw CliError ((arg + ": scale must be 0.25..8").toStdString());
    return scale;
}

// "WxH" in component pixels, each 16..8192.
juce::Point<int> parseSize (const juce::String& text)
{
    const auto arg = "--size " + text;
    // The split ignores case but the check below wants a small x, so 760x440 gives 760 and 440
    // while 760X440 is refused.
    const auto w = text.upToFirstOccurrenceOf ("x", false, true);
    const auto h = text.fromFirstOccurrenceOf ("x", false, true);
    if (! text.containsChar ('x') || ! w.containsOnly ("0123456789") || ! h.containsOnly ("0123456789")
        || w.isEmpty() || h.isEmpty())
        throw CliError ((arg + ": expected WIDTHxHEIGHT, like 760x440").toStdString());
    const auto size = juce::Point<int> (w.getIntValue(), h.getIntValue());
    // The digit count is tested as well because a very long number could overflow getIntValue and
    // land inside the accepted range.
    if (w.length() > 5 || h.length() > 5 || size.x < 16 || size.y < 16 || size.x > 8192 || size.y > 8192)
        throw CliError ((arg + ": width and height must be 16..8192").toStdString());
    return size;
}

void writePng (const juce::File& file, const juce::Image& image)
{
    const auto fail = [&] { throw CliError ((file.getFullPathName() + ": cannot write the PNG file").toStdString(), 1); };
    if (! file.getParentDirectory().createDirectory())
        fail();
    // FileOutputStream appends to an existing file, so an old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
        fail();
}
} // namespace

int runScreenshot (juce::StringArray& args, std::ostream& out)
{
    const auto output = takeOutputFile (args);
    const auto& showcase = parseShowcase (takeOption (args, "--what", showcaseCatalogue().front().name));
    const auto scale = parseScale (takeOption (args, "--scale", "1"));
    const auto sizeText = takeOption (args, "--size");
    const auto recipe = takeRecipeOptions (args);
    const auto pose = takeShowcasePose (args, showcase);
    // Must follow every take call, since anything still in args counts as unknown.
    rejectLeftovers (args, juce::String ("screenshot --what ") + showcase.name);

    const auto size = sizeText.isEmpty() ? juce::Point<int> (showcase.defaultWidth, showcase.defaultHeight)
                                         : parseSize (sizeText);
    // The cast makes the whole product a double, as the largest size at scale 8 would overflow an
    // int. For example, 760 x 440 at scale 2 is 1337600 pixels.
    const auto pixels = (double) size.x * size.y * scale * scale;
    if (pixels > 64.0e6)
        throw CliError ("--scale: the picture would exceed 64 million pixels");

    // The pictures that show slots read them from a processor holding the requested recipe.
    OrrinthProcessor proc;
    applyRecipe (proc, recipe);
    // The result page shows a fresh elixir, cooked as the COOK button would.
    if (pose.resultPage && ! proc.cook())
        throw CliError (("--page result: the cook failed: " + proc.cooked().statusMessage()).toStdString(), 1);
    auto component = showcase.create (proc, pose);
    component->setSize (size.x, size.y);
    const auto image = snapshot (*component, scale);
    writePng (output, image);

    out << output.getFullPathName() << "  " << showcase.name << ", " << image.getWidth() << " x "
        << image.getHeight() << " px\n";
    return 0;
}
} // namespace cli
