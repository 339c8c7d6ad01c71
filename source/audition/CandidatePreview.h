#pragma once

#include "slots/SlotSnapshot.h"
#include "tools/Tools.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// A candidate sounding in one slot while the producer browses: the file on trial, and the slot
// and its settings exactly as they stood before, so the slot can be put back as it was and
// everything that keeps the recipe (undo steps, host saves) can read the recipe without the
// candidate. Message thread, except where a method says otherwise.
class CandidatePreview
{
public:
    // One setting the candidate changed, as it stood before: its index in host order, its ID,
    // and its value both normalised (for the history) and in its own units (for a save).
    struct Setting
    {
        int index = -1;
        juce::String id;
        float normalised = 0.0f;
        float plain = 0.0f;
    };

    struct Trial
    {
        int slot = -1;
        juce::File file;
        bool align = true, phase = true; // fitted to the stack as AUTO-ALIGN and FIX PHASE would

        SlotSnapshot slotBefore;
        std::vector<Setting> settingsBefore;
        // Every setting of the slot as the trial itself left it, placed and fitted: what differs
        // from these later is the producer's own hand on the candidate.
        std::vector<Setting> settingsOnTrial;
    };

    bool isActive() const noexcept { return trial.has_value(); }
    const Trial* current() const noexcept { return trial ? &*trial : nullptr; }
    void begin (Trial t) { trial = std::move (t); }
    // Notes every setting of settingsBefore as the trial has left it, `valueNow` giving a
    // setting's normalised value by its index; before the unchanged ones are forgotten.
    void noteSettingsOnTrial (const std::function<float (int index)>& valueNow);
    // Drops the settings the trial turned out not to change (so putting back leaves them be).
    void forgetSettingsWhere (const std::function<bool (const Setting&)>& unchanged);
    // The settings the producer has changed since the trial left them: each one's index and
    // normalised value now.
    std::vector<std::pair<int, float>> changedSinceTrial (const std::function<float (int index)>& valueNow) const;
    // Hands back what must be put back, and forgets the trial.
    std::optional<Trial> end() noexcept;

    // What a setting stood at before the trial, if the trial holds it.
    const Setting* settingBefore (int index) const noexcept;
    const Setting* settingBefore (const juce::String& id) const noexcept;

private:
    std::optional<Trial> trial;
};

namespace audition
{
// The tools' view of the recipe with every setting of every other slot locked: AUTO-ALIGN and
// FIX PHASE then fit this one slot to the stack and leave the rest as it stands. Any thread.
RecipeView onlySlot (RecipeView, int slot);
} // namespace audition
