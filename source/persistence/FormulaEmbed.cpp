/*
 * Packs the samples of the active slots into one tree as FLAC in Base64 text. One running byte
 * total is shared: the slots spend from it first, then embedAlternateAudio goes on from what they
 * used.
 */
#include "persistence/FormulaEmbed.h"

#include "persistence/AlternateRecords.h"
#include "persistence/FlacCodec.h"
#include "slots/SlotBank.h"

namespace persistence
{
juce::ValueTree embedSlotAudio (const SlotBank& bank, juce::int64 budgetBytes)
{
    juce::ValueTree embed ("EMBED");
    juce::int64 total = 0;
    for (int slot = 0; slot < bank.activeCount(); ++slot)
    {
        const auto& voice = bank.audio (slot);
        if (bank.getSlotSampleName (slot).isEmpty() || voice.sample.getNumSamples() < 1)
            continue;

        const auto flac = encodeFlac24 (voice.sample, voice.sampleRate);
        const auto size = (juce::int64) flac.getSize();
        if (size == 0 || total + size > budgetBytes)
            continue;

        // The key carries the slot's own index, so a skipped slot leaves a gap: slots 0 and 2 give
        // "slot0" and "slot2".
        embed.setProperty ("slot" + juce::String (slot), juce::Base64::toBase64 (flac.getData(), flac.getSize()), nullptr);
        total += size;
    }
    // The alternates after every slot's own sample: a formula over its budget keeps the samples.
    embedAlternateAudio (embed, bank, total, budgetBytes);
    return embed;
}
} // namespace persistence
