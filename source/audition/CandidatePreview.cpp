/*
 * Holds at most one trial: forgetSettingsWhere() thins its saved settings, the two lookups search
 * them, and end() hands the whole record over.
 */
#include "audition/CandidatePreview.h"

#include <algorithm>

std::optional<CandidatePreview::Trial> CandidatePreview::end() noexcept
{
    auto finished = std::move (trial);
    // Moving from an optional leaves it engaged with an emptied value, so without this reset
    // isActive() would stay true.
    trial.reset();
    return finished;
}

void CandidatePreview::forgetSettingsWhere (const std::function<bool (const Setting&)>& unchanged)
{
    if (trial)
        trial->settingsBefore.erase (std::remove_if (trial->settingsBefore.begin(), trial->settingsBefore.end(), unchanged),
                                     trial->settingsBefore.end());
}

// The pointer reaches into the trial's own list, so use it before the trial is thinned, replaced
// or ended.
const CandidatePreview::Setting* CandidatePreview::settingBefore (int index) const noexcept
{
    if (trial)
        for (const auto& s : trial->settingsBefore)
            if (s.index == index)
                return &s;
    return nullptr;
}

const CandidatePreview::Setting* CandidatePreview::settingBefore (const juce::String& id) const noexcept
{
    if (trial)
        for (const auto& s : trial->settingsBefore)
            if (s.id == id)
                return &s;
    return nullptr;
}

namespace audition
{
RecipeView onlySlot (RecipeView view, int slot)
{
    // Locks already set on the chosen slot stay as they are.
    for (int key = 0; key < numSlotKeys; ++key)
        for (int other = 0; other < numSlots; ++other)
            if (other != slot)
                view.locks.locked[key][other] = true;
    return view;
}
} // namespace audition
