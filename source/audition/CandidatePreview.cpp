/*
 * Holds at most one trial with two lists of settings: the values before it and the values it left
 * behind. The second list is copied from the first, so it must be noted before unchanged entries
 * are erased, or later edits to those would go unseen. With no trial, lookups find nothing and
 * updates do nothing.
 */
#include "audition/CandidatePreview.h"

#include <algorithm>

std::optional<CandidatePreview::Trial> CandidatePreview::end() noexcept
{
    // Moving out of an optional leaves it engaged, so only the reset makes isActive() false.
    auto finished = std::move (trial);
    trial.reset();
    return finished;
}

void CandidatePreview::noteSettingsOnTrial (const std::function<float (int)>& valueNow)
{
    if (! trial)
        return;
    trial->settingsOnTrial = trial->settingsBefore;
    for (auto& s : trial->settingsOnTrial)
        s.normalised = valueNow (s.index);
}

std::vector<std::pair<int, float>> CandidatePreview::changedSinceTrial (const std::function<float (int)>& valueNow) const
{
    std::vector<std::pair<int, float>> changed;
    if (trial)
        for (const auto& s : trial->settingsOnTrial)
            if (const auto now = valueNow (s.index); now != s.normalised)
                changed.emplace_back (s.index, now);
    return changed;
}

void CandidatePreview::forgetSettingsWhere (const std::function<bool (const Setting&)>& unchanged)
{
    if (trial)
        trial->settingsBefore.erase (std::remove_if (trial->settingsBefore.begin(), trial->settingsBefore.end(), unchanged),
                                     trial->settingsBefore.end());
}

const CandidatePreview::Setting* CandidatePreview::settingBefore (int index) const noexcept
{
    // The pointer returned leads into the trial's own list, so erasing settings or ending the
    // trial invalidates it.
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
// Works on its own copy and only adds locks; those already on the chosen slot stay.
RecipeView onlySlot (RecipeView view, int slot)
{
    for (int key = 0; key < numSlotKeys; ++key)
        for (int other = 0; other < numSlots; ++other)
            if (other != slot)
                view.locks.locked[key][other] = true;
    return view;
}
} // namespace audition
