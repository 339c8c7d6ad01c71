#include "AudioOutput.h"
#include "CliError.h"
#include "Commands.h"
#include "DemoLayers.h"
#include "RecipeOptions.h"

#include <ostream>

namespace cli
{
// Writes the demo kick's three synthesised layers as 24-bit WAV files into a folder;
// scripts/make-demo.sh seals them into resources/demo/Demo.kickformula.
int runDemoLayers (juce::StringArray& args, std::ostream& out)
{
    const auto folderPath = takeOption (args, "-o");
    const auto rateText = takeOption (args, "--rate", "44100");
    rejectLeftovers (args, "demo-layers");
    if (folderPath.isEmpty())
        throw CliError ("demo-layers: -o FOLDER is required");
    const auto rate = parseRate (rateText);

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (folderPath);
    for (const auto& layer : synthesiseDemoLayers (rate))
    {
        const auto file = folder.getChildFile (layer.fileName + ".wav");
        writeWav (file, layer.audio, rate, 24);
        out << file.getFullPathName() << "  " << layer.audio.getNumSamples() << " samples\n";
    }
    return 0;
}
} // namespace cli
