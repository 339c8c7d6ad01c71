#include "persistence/SlotRecords.h"

#include "generate/GeneratedLayer.h"
#include "persistence/AlternateRecords.h"
#include "persistence/EmbeddedSample.h"
#include "persistence/Folders.h"
#include "slots/SlotBank.h"

namespace persistence
{
// The size test also turns away devices and pipes, which report none and could block a read.
juce::File readableFileAt (const juce::String& storedPath)
{
    if (! juce::File::isAbsolutePath (storedPath))
        return {};
    const juce::File file (storedPath);
    return file.existsAsFile() && file.getSize() > 0 ? file : juce::File();
}

namespace
{
bool installFromFile (SlotBank& bank, int slot, const juce::String& storedPath, const juce::String& displayName)
{
    const auto file = readableFileAt (storedPath);
    if (file == juce::File())
        return false;
    std::unique_ptr<juce::AudioFormatReader> reader (bank.formats().createReaderFor (file));
    return reader != nullptr
           && bank.installSample (slot, *reader, displayName.isNotEmpty() ? displayName : file.getFileNameWithoutExtension(),
                                  file.getFullPathName());
}
} // namespace

juce::Identifier slotProperty (int slot) { return "slot" + juce::String (slot); }
juce::Identifier generatorProperty (int slot) { return "gen" + juce::String (slot); }

void writeSlotRecord (juce::ValueTree& samples, int slot, const juce::String& path, const juce::String& generator)
{
    samples.setProperty (slotProperty (slot), path, nullptr);
    if (generator.isNotEmpty())
        samples.setProperty (generatorProperty (slot), generator, nullptr);
    else
        samples.removeProperty (generatorProperty (slot), nullptr);
}

void writeSlotRecords (juce::ValueTree& samples, const SlotBank& bank)
{
    for (int slot = 0; slot < numSlots; ++slot)
        writeSlotRecord (samples, slot, bank.getSlotPath (slot), bank.getSlotGenerator (slot));
    writeAlternateRecords (samples, bank);
}

void restoreSlot (SlotBank& bank, int slot, const juce::ValueTree& samples, const juce::ValueTree& embed, bool writeFiles)
{
    restoreSampleOf (bank, slot, samples, embed, writeFiles);
    restoreAlternates (bank, slot, samples, embed, writeFiles);
}

void restoreSampleOf (SlotBank& bank, int slot, const juce::ValueTree& samples, const juce::ValueTree& embed, bool writeFiles)
{
    const auto storedPath = samples.getProperty (slotProperty (slot)).toString();
    // Settings that do not read as a generated layer leave the slot an ordinary sample.
    const auto generated = samples.hasProperty (generatorProperty (slot))
                               ? generate::parse (samples.getProperty (generatorProperty (slot)).toString()).settings
                               : std::nullopt;
    const auto name = generated ? generated->layerName() : juce::String();

    // A generated layer is made again from its settings rather than read from the stored
    // audio: the generator gives the very same samples (in full float, where the stored audio
    // is 24-bit), and the audio stays in the file for anything that cannot make it.
    const auto restored = [&]
    {
        if (installFromFile (bank, slot, storedPath, name))
            return true;
        if (generated)
            return generate::installInto (bank, slot, *generated, writeFiles ? generatedFolder() : juce::File());
        return embed.hasProperty (slotProperty (slot))
               && loadEmbeddedSample (bank, slot, embed.getProperty (slotProperty (slot)).toString(), storedPath, writeFiles);
    }();
    if (restored)
    {
        if (generated)
            bank.markGenerated (slot, generated->toText());
        return;
    }

    if (storedPath.isNotEmpty())
        bank.markSlotMissing (slot, storedPath);
    else if (bank.getSlotSampleName (slot).isNotEmpty() || bank.isSlotMissing (slot))
        bank.clearSample (slot);
}
} // namespace persistence
