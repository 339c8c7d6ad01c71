// Writes the seed corpora of the fuzzers into FUZZ_DIR/corpus/<entry>/ with the project's own
// code: host blobs and formulas saved by a real processor (the formulas carry their samples'
// audio as FLAC, so the fuzzer starts on the stored-audio road), and short sample files of each
// format from the real encoders, MP3 taken from the test fixtures.
//
//     orrinth-fuzz-seeds FUZZ_DIR MP3_FIXTURES_DIR
#include "FuzzEntries.h"
#include "TestAudio.h"

#include "generate/GeneratedLayer.h"
#include "plugin/PluginProcessor.h"

#include <iostream>

namespace
{
// A short kick, small enough that every seed stays a few kilobytes.
juce::File writeKick (const testaudio::TempFolder& tmp, const juce::String& name, int channels, double rate, int bits)
{
    const auto file = tmp.file (name);
    const auto ok = testaudio::writeAudioFile (file, testaudio::decayingSine (channels, (int) (rate * 0.03), rate, 60.0), rate, bits);
    jassert (ok);
    juce::ignoreUnused (ok);
    return file;
}

// A sample seed is the byte that picks the file's extension, then the file.
void writeSampleSeed (const juce::File& folder, const juce::File& audio)
{
    const auto index = (juce::uint8) fuzzing::sampleExtensions().indexOf (audio.getFileExtension());
    jassert (index < fuzzing::sampleExtensions().size());
    juce::MemoryBlock bytes (&index, 1), file;
    audio.loadFileAsData (file);
    bytes.append (file.getData(), file.getSize());
    folder.getChildFile ("seed-" + audio.getFileName().replaceCharacter ('.', '-')).replaceWithData (bytes.getData(), bytes.getSize());
}

void writeSampleSeeds (const juce::File& folder, const juce::File& mp3Fixtures, const testaudio::TempFolder& tmp)
{
    struct Kind { const char* name; int channels; double rate; int bits; };
    const Kind kinds[] { { "mono16.wav", 1, 22050.0, 16 }, { "stereo24.wav", 2, 48000.0, 24 }, { "float.wav", 1, 44100.0, 32 },
                         { "mono16.aiff", 1, 22050.0, 16 }, { "stereo24.aiff", 2, 32000.0, 24 },
                         { "mono16.flac", 1, 22050.0, 16 }, { "stereo24.flac", 2, 44100.0, 24 },
                         { "mono.ogg", 1, 22050.0, 16 }, { "stereo.ogg", 2, 44100.0, 16 } };
    for (const auto& k : kinds)
        writeSampleSeed (folder, writeKick (tmp, k.name, k.channels, k.rate, k.bits));
    for (const auto* name : { "kick55-22k05-mono.mp3", "kick55-48k-stereo-vbr.mp3" })
        writeSampleSeed (folder, mp3Fixtures.getChildFile (name));
}

// Recipes with a few settings moved, locks, five slots, and samples whose files are gone by the
// time the seeds are used: a blob then restores them as missing, a formula from its stored audio.
void fillRecipe (OrrinthProcessor& p, const testaudio::TempFolder& tmp)
{
    p.setActiveSlots (5);
    p.setParamValue ("tune0", -3.0f);
    p.setParamValue ("pdrp0", 7.0f);
    p.setParamValue ("hp2", 1500.0f);
    p.setLocked ("tune", 0, true);
    p.slots().loadSample (0, writeKick (tmp, "Sub.flac", 1, 22050.0, 16));
    p.slots().loadSample (3, writeKick (tmp, "Click.wav", 2, 16000.0, 16));
}

void writeStateSeeds (const juce::File& folder, OrrinthProcessor& fresh, OrrinthProcessor& filled)
{
    for (auto [p, name] : { std::pair { &fresh, "seed-fresh" }, std::pair { &filled, "seed-recipe" } })
    {
        juce::MemoryBlock blob;
        p->getStateInformation (blob);
        folder.getChildFile (name).replaceWithData (blob.getData(), blob.getSize());
    }
}

void writeFormulaSeeds (const juce::File& folder, OrrinthProcessor& fresh, OrrinthProcessor& filled)
{
    fresh.saveFormula (folder.getChildFile ("seed-fresh.kickformula"));
    filled.saveFormula (folder.getChildFile ("seed-recipe.kickformula"));

    // Generated layers by their settings alone, without stored audio (which would pass the
    // inputs' size limit): a load makes them again.
    OrrinthProcessor generated;
    generate::installInto (generated.slots(), 0, *generate::parse ("sub:start=180,end=48,length=400").settings, {});
    generate::installInto (generated.slots(), 2, *generate::parse ("click:type=1,tone=4000").settings, {});
    if (const auto xml = generated.copyRecipe().createXml())
        xml->writeTo (folder.getChildFile ("seed-generated.kickformula"));
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: orrinth-fuzz-seeds FUZZ_DIR MP3_FIXTURES_DIR\n";
        return 2;
    }
    fuzzing::startFuzzProcess();
    const auto corpus = juce::File (argv[1]).getChildFile ("corpus");
    const juce::File mp3Fixtures (argv[2]);
    for (const auto& e : fuzzing::entries())
        corpus.getChildFile (e.name).createDirectory();

    testaudio::TempFolder tmp;
    writeSampleSeeds (corpus.getChildFile ("sample"), mp3Fixtures, tmp);
    {
        OrrinthProcessor fresh, filled;
        fillRecipe (filled, tmp);
        writeStateSeeds (corpus.getChildFile ("state"), fresh, filled);
        writeFormulaSeeds (corpus.getChildFile ("formula"), fresh, filled);
    }
    std::cout << "seeds written into " << corpus.getFullPathName() << "\n";
    return 0;
}
