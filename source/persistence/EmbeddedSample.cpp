#include "persistence/FlacCodec.h"
#include "persistence/IngredientsFolder.h"
#include "processor/PluginProcessor.h"

// A slot brought back from the FLAC audio a formula carries. When its own file is gone, the
// audio is also unpacked into the Ingredients folder, so the slot has a real file again and
// later saves name one that exists.
bool OrrinthProcessor::loadEmbeddedSample (int slot, const juce::String& base64Flac, const juce::String& storedPath)
{
    if (slot < 0 || slot >= numSlots)
        return false;

    juce::MemoryOutputStream decoded (256);
    if (! juce::Base64::convertFromBase64 (decoded, base64Flac) || decoded.getDataSize() == 0)
        return false;
    const auto flac = decoded.getMemoryBlock();

    auto reader = persistence::openFlac (flac);
    if (reader == nullptr)
        return false;

    const auto source = juce::File::isAbsolutePath (storedPath) ? juce::File (storedPath) : juce::File();
    const auto displayName = source != juce::File() ? source.getFileNameWithoutExtension()
                                                    : "ingredient " + juce::String (slot + 1);
    const auto installed = installSample (slot, *reader, displayName, storedPath);
    reader.reset();

    // Unpacking is a courtesy: if it fails the sample still plays from memory, and the slot
    // counts as restored either way.
    if (installed && ! source.existsAsFile())
    {
        const auto unpacked = persistence::unpackIngredient (getIngredientsFolder(), slotNames[(size_t) slot], base64Flac, flac);
        if (unpacked != juce::File())
            slotPaths[(size_t) slot] = unpacked.getFullPathName();
    }
    return installed;
}
