/*
 * Turns embedded audio back into files named after their content. unpackIngredient derives the
 * name, returns a matching file if there is one, and otherwise creates the folder and has
 * writeWhole put the bytes in place.
 */
#include "persistence/IngredientsFolder.h"

#include "persistence/Folders.h"

namespace persistence
{
namespace
{
juce::String withoutControlCharacters (const juce::String& text)
{
    juce::String kept;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c >= 0x20 && c != 0x7f)
            kept << juce::String::charToString (c);
    }
    return kept;
}

bool writeWhole (const juce::File& target, const juce::MemoryBlock& bytes)
{
    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        // The inner scope closes the stream before the temporary file is measured and moved over
        // the target.
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk() || ! out.write (bytes.getData(), bytes.getSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.getFile().getSize() == (juce::int64) bytes.getSize() && temp.overwriteTargetFileWithTemporary();
}
} // namespace

juce::String ingredientFileName (const juce::String& displayName, const juce::String& base64)
{
    // Leading spaces go before the dots, which they would otherwise shield: " ..kick" becomes
    // "..kick", then "kick".
    auto name = withoutControlCharacters (juce::File::createLegalFileName (displayName)).trimStart();
    name = name.trimCharactersAtStart (".").trim();
    if (name.isEmpty())
        name = "ingredient";
    return name + "_" + juce::String::toHexString (base64.hashCode64()) + ".flac";
}

juce::File unpackIngredient (const juce::File& folder, const juce::String& displayName, const juce::String& base64,
                             const juce::MemoryBlock& flac)
{
    const auto target = folder.getChildFile (ingredientFileName (displayName, base64));
    // The name already carries the hash of the audio text, so only the size is compared; a file
    // cut short is written again.
    if (target.existsAsFile() && target.getSize() == (juce::int64) flac.getSize())
        return target;
    if (folder.createDirectory().failed() || ! writeWhole (target, flac))
        return {};
    return target;
}
} // namespace persistence
