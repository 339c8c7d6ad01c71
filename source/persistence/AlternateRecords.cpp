/*
 * Carries the alternate takes of the slots between the bank and a saved recipe. Writing replaces
 * the TAKE records with the bank's present takes, and embedding adds their audio to a formula
 * under takeProperty keys. Restoring walks the records in order and tries the file, then the
 * embedded audio, then a missing placeholder. A record holds no take number: its position among
 * its slot's records is the number, and that number finds the embedded audio, so order must
 * survive every step.
 */
#include "persistence/AlternateRecords.h"

#include "persistence/EmbeddedSample.h"
#include "persistence/FlacCodec.h"
#include "persistence/Folders.h"
#include "persistence/IngredientsFolder.h"
#include "persistence/SlotRecords.h"
#include "slots/SampleDecoding.h"
#include "slots/SlotBank.h"

namespace persistence
{
namespace
{
// These strings are the stored format; renaming one leaves records saved under the old name
// unread.
const juce::Identifier takeType ("TAKE");
const juce::Identifier slotKey ("slot"), pathKey ("path"), shiftKey ("shift"), invertedKey ("inverted");

// A take from the audio a formula carries; when its own file is gone, unpacked so that it
// has a real file again, as a slot's sample is.
bool addFromEmbed (SlotAlternates& takes, int slot, const juce::String& base64, const juce::String& storedPath, bool unpack)
{
    const auto flac = flacFromBase64 (base64);
    auto reader = flac.getSize() > 0 ? openFlac (flac) : nullptr;
    if (reader == nullptr)
        return false;
    auto decoded = sampledecoding::decode (*reader);
    if (! decoded)
        return false;
    // Only an absolute path is made into a file. Without one the take is named by slot, so slot 2
    // gives "alternate 3", and it counts as having no file below.
    const auto source = juce::File::isAbsolutePath (storedPath) ? juce::File (storedPath) : juce::File();
    const auto name = source != juce::File() ? source.getFileNameWithoutExtension() : "alternate " + juce::String (slot + 1);
    auto path = storedPath;
    // A failed unpacking is not an error: the take is still added from memory and keeps its stored
    // path.
    if (unpack && ! source.existsAsFile())
        if (const auto unpacked = unpackIngredient (ingredientsFolder(), name, base64, flac); unpacked != juce::File())
            path = unpacked.getFullPathName();
    return takes.addAudio (slot, std::move (*decoded), reader->sampleRate, name, path);
}
} // namespace

juce::Identifier takeProperty (int slot, int take) { return "take" + juce::String (slot) + "_" + juce::String (take); }

void writeAlternateRecords (juce::ValueTree& samples, const SlotBank& bank)
{
    // Counts down because removing a child shifts the later ones, and an upward loop would skip
    // the record after each removal.
    for (int i = samples.getNumChildren(); --i >= 0;)
        if (samples.getChild (i).hasType (takeType))
            samples.removeChild (i, nullptr);
    const auto& takes = bank.alternates();
    // Covers all slots, not just the active ones, so takes in a slot that is out of use keep their
    // records.
    for (int slot = 0; slot < numSlots; ++slot)
        for (int n = 1; n <= takes.extraCount (slot); ++n)
        {
            const auto& t = takes.take (slot, n);
            juce::ValueTree record (takeType);
            record.setProperty (slotKey, slot, nullptr);
            record.setProperty (pathKey, t.path, nullptr);
            // Only corrections that differ from the defaults are written; restoreAlternates reads
            // an absent property as 0 ms and not inverted.
            if (t.shiftMs != 0.0f)
                record.setProperty (shiftKey, (double) t.shiftMs, nullptr);
            if (t.inverted)
                record.setProperty (invertedKey, true, nullptr);
            samples.appendChild (record, nullptr);
        }
}

void restoreAlternates (SlotBank& bank, int slot, const juce::ValueTree& samples, const juce::ValueTree& embed, bool writeFiles)
{
    auto& takes = bank.alternates();
    takes.clear (slot);
    int number = 0;
    for (const auto& record : samples)
    {
        // A record without a slot reads as -1 and matches no valid slot. Records past the limit of
        // extra takes are passed over.
        if (! record.hasType (takeType) || (int) record.getProperty (slotKey, -1) != slot || number >= SlotAlternates::maxTakes - 1)
            continue;
        // Counted before loading, so a take that fails still uses up its number and later ones
        // keep matching their embedded audio.
        ++number;
        const auto path = record.getProperty (pathKey).toString();
        const auto file = readableFileAt (path);
        const auto embedded = embed.getProperty (takeProperty (slot, number)).toString();
        const auto added = (file != juce::File() && takes.add (slot, file))
                           || (embedded.isNotEmpty() && addFromEmbed (takes, slot, embedded, path, writeFiles));
        // The placeholder holds the take's place; without it the next take would move down one and
        // the correction below would go to the wrong one.
        if (! added)
            takes.addMissing (slot, path);
        const auto shift = (float) (double) record.getProperty (shiftKey, 0.0);
        takes.setCorrection (slot, number, shift, (bool) record.getProperty (invertedKey, false));
    }
}

void embedAlternateAudio (juce::ValueTree& embed, const SlotBank& bank, juce::int64& used, juce::int64 budgetBytes)
{
    const auto& takes = bank.alternates();
    for (int slot = 0; slot < bank.activeCount(); ++slot)
        for (int n = 1; n <= takes.extraCount (slot); ++n)
        {
            const auto* audio = takes.take (slot, n).audio.get();
            if (audio == nullptr || audio->sample.getNumSamples() < 1)
                continue;
            const auto flac = encodeFlac24 (audio->sample, audio->sampleRate);
            const auto size = (juce::int64) flac.getSize();
            // Skips this take but goes on, since a smaller one may still fit: with 900 of 1000
            // bytes used, a take of 200 is left out and a later one of 80 goes in. The count is of
            // FLAC bytes; the Base64 text is about a third longer.
            if (size == 0 || used + size > budgetBytes)
                continue;
            embed.setProperty (takeProperty (slot, n), juce::Base64::toBase64 (flac.getData(), flac.getSize()), nullptr);
            used += size;
        }
}
} // namespace persistence
