#include "persistence/EmbeddedSample.h"

#include "persistence/FlacCodec.h"
#include "persistence/Folders.h"
#include "persistence/IngredientsFolder.h"

// A slot brought back from the FLAC audio a formula carries. When its own file is gone, the
// audio is also unpacked into the Ingredients folder, so the slot has a real file again and
// later saves name one that exists.
namespace persistence
{
juce::MemoryBlock flacFromBase64 (const juce::String& base64Flac)
{
    juce::MemoryOutputStream decoded (256);
    if (! juce::Base64::convertFromBase64 (decoded, base64Flac))
        return {};
    return decoded.getMemoryBlock();
}

bool loadEmbeddedSample (SlotBank& bank, int slot, const juce::String& base64Flac, const juce::String& storedPath,
                         bool unpack)
{
    if (slot < 0 || slot >= numSlots)
        return false;

    const auto flac = flacFromBase64 (base64Flac);
    if (flac.getSize() == 0)
        return false;

    auto reader = openFlac (flac);
    if (reader == nullptr)
        return false;

    const auto source = juce::File::isAbsolutePath (storedPath) ? juce::File (storedPath) : juce::File();
    const auto displayName = source != juce::File() ? source.getFileNameWithoutExtension()
                                                    : "ingredient " + juce::String (slot + 1);
    const auto installed = bank.installSample (slot, *reader, displayName, storedPath);
    reader.reset();

    // Unpacking is a courtesy: if it fails the sample still plays from memory, and the slot
    // counts as restored either way.
    if (installed && unpack && ! source.existsAsFile())
    {
        const auto unpacked = unpackIngredient (ingredientsFolder(), bank.getSlotSampleName (slot), base64Flac, flac);
        if (unpacked != juce::File())
            bank.relocateSample (slot, unpacked.getFullPathName());
    }
    return installed;
}
} // namespace persistence
