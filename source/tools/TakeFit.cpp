/*
 * Works out a time shift and polarity for each alternate take, so that it lines up with its slot's
 * own sample. One walk over the loaded slots calls a correction rule per take: the plain rule
 * compares detected onsets, the phase rule starts from that shift and searches around it for the
 * strongest low-end sum. Both only return corrections; nothing changes until the list is applied
 * to the takes, which is a separate last step.
 */
#include "tools/TakeFit.h"

#include "tools/PhaseSearch.h"

namespace tools
{
namespace
{
// The shift that puts the take's detected onset where the reference's is, in milliseconds
// of playback (the slot's tune reads both at the same speed).
float onsetShiftMs (const RecipeView& recipe, int slot, const AlternateTake& take)
{
    const auto& bank = recipe.layers.slots();
    const auto tune = recipe.layers.tuneMultiplier (slot);
    // Onsets are in samples of each file's own rate, so both become seconds before they are
    // compared. With tune 1, an own onset at 10 ms and a take's at 15 ms give -5 ms: the take
    // moves earlier.
    const auto own = bank.analysis (slot).onsetSample / (bank.audio (slot).sampleRate * tune);
    const auto other = take.analysis.onsetSample / (take.audio->sampleRate * tune);
    return (float) juce::jlimit (-1000.0, 1000.0, (own - other) * 1000.0);
}

template <typename Correct>
std::vector<TakeCorrection> forEveryTake (const RecipeView& recipe, Correct&& correct)
{
    std::vector<TakeCorrection> corrections;
    const auto& bank = recipe.layers.slots();
    const auto& takes = bank.alternates();
    for (int slot = 0; slot < recipe.activeSlots; ++slot)
    {
        if (! bank.holdsSample (slot) || bank.audio (slot).sample.getNumSamples() < 2)
            continue;
        for (int n = 1; n <= takes.extraCount (slot); ++n)
            if (const auto& take = takes.take (slot, n); take.audio != nullptr)
                corrections.push_back (correct (slot, n, take));
    }
    return corrections;
}
} // namespace

std::vector<TakeCorrection> alignTakes (const RecipeView& recipe)
{
    return forEveryTake (recipe, [&] (int slot, int n, const AlternateTake& take)
    {
        return TakeCorrection { slot, n, onsetShiftMs (recipe, slot, take), take.inverted };
    });
}

std::vector<TakeCorrection> phaseTakes (const RecipeView& recipe)
{
    const auto& layers = recipe.layers;
    std::vector<float> reference;
    int referenceSlot = -1;
    bool referenceHasLowEnd = false;
    std::vector<std::vector<float>> renders;
    std::vector<float> scratch;

    return forEveryTake (recipe, [&] (int slot, int n, const AlternateTake& take)
    {
        // Both are heard through the slot's settings, upright and from the slot's own start.
        if (slot != referenceSlot)
        {
            // Takes come grouped by slot, so one reference render serves them all.
            referenceSlot = slot;
            layers.renderTakeMonoInto (reference, slot, layers.slots().audio (slot), phasesearch::renderLength, 0.0f, 0);
            referenceHasLowEnd = lowend::hasLowEnd (reference);
        }
        const auto aligned = onsetShiftMs (recipe, slot, take);
        if (! referenceHasLowEnd)
            return TakeCorrection { slot, n, aligned, take.inverted };

        const auto shifts = phasesearch::offsetCandidates (aligned, false);
        // Sized before the candidates are built, since they point into these buffers and a later
        // resize could leave them dangling.
        renders.resize (shifts.size());
        std::vector<phasesearch::Candidate> candidates;
        for (size_t k = 0; k < shifts.size(); ++k)
            layers.renderTakeMonoInto (renders[k], slot, *take.audio, phasesearch::renderLength, shifts[k], 0);
        for (const auto sign : { 1.0f, -1.0f })
            for (auto& r : renders)
                candidates.push_back ({ &r, sign });
        const auto energies = phasesearch::lowEndEnergies (reference, candidates, scratch);
        size_t best = 0;
        for (size_t c = 1; c < candidates.size(); ++c)
            if (energies[c] > energies[best])
                best = c;
        // The upright candidates come first, then the same shifts inverted. With 61 shifts, best =
        // 70 means shift index 9, 2.1 ms before the onset alignment, inverted. A tie keeps the
        // earlier candidate, so upright wins over inverted.
        return TakeCorrection { slot, n, shifts[best % shifts.size()], best >= shifts.size() };
    });
}

void applyTakeCorrections (SlotAlternates& takes, const std::vector<TakeCorrection>& corrections)
{
    for (const auto& c : corrections)
        takes.setCorrection (c.slot, c.take, c.shiftMs, c.inverted);
}
} // namespace tools
