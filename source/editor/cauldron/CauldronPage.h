#pragma once

#include "editor/cauldron/CauldronComponent.h"
#include "editor/strip/SlotComponent.h"
#include "editor/widgets/SignButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OrrinthProcessor;

// Where the kick is built: the animated cauldron on top, a row of one-shot tools and the
// "+" / "-" slot buttons, and a sideways-scrolling shelf with one strip per active slot.
// The page never reacts to a tool's outcome itself: the tools change parameters and the
// processor's change broadcast brings every strip up to date through `syncSlots`.
class CauldronPage : public juce::Component
{
public:
    explicit CauldronPage (OrrinthProcessor&);
    ~CauldronPage() override;

    // Makes the strips match the active slot count, enables "+" / "-", lays out the shelf and
    // shows the recipe's key.
    void syncSlots();
    // Sizes the shelf and places the strips (three share the width; from four on they scroll).
    void layoutShelf();
    // Every strip re-reads its locks and repaints.
    void refreshSlots();
    // A strip loaded a sample: pour its colour into the brew (unknown slots pour nothing).
    void ingredientPoured (int slot);

    void resized() override;

    // Told what a tool did not do and why ("FIX PHASE: needs two layers"), for the status line.
    std::function<void (const juce::String&)> onMessage;
    // A strip's BROWSE: open the sample browser for that slot.
    std::function<void (int)> onBrowse;
    std::function<void (int)> onGenerate;

    // The parts, for the main window and for tests.
    CauldronComponent& getCauldron() noexcept { return cauldron; }
    juce::Viewport& getShelfViewport() noexcept { return shelfViewport; }
    juce::Component& getShelf() noexcept { return shelf; }
    int getNumStrips() const noexcept { return strips.size(); }
    SlotComponent* getStrip (int index) const noexcept { return strips[index]; }
    juce::ComboBox& getKeyBox() noexcept { return keyBox; }
    juce::TextButton& getMatchTuneButton() noexcept { return matchTuneButton; }
    juce::TextButton& getAutoAlignButton() noexcept { return autoAlignButton; }
    juce::TextButton& getFixPhaseButton() noexcept { return fixPhaseButton; }
    juce::TextButton& getCarveButton() noexcept { return carveButton; }
    juce::TextButton& getTransmuteButton() noexcept { return transmuteButton; }
    // The recipe's key once the producer has picked one or MATCH TUNE has tuned to it; none before.
    std::optional<int> chosenRoot() const;
    juce::TextButton& getBrowseButton() noexcept { return browseButton; }
    // The slot last loaded or browsed, which the tool row's BROWSE aims at.
    int getLastUsedSlot() const noexcept { return lastUsedSlot; }
    SignButton& getAddSlotButton() noexcept { return addSlotButton; }
    SignButton& getRemoveSlotButton() noexcept { return removeSlotButton; }

private:
    void showKey();

    OrrinthProcessor& processor;
    CauldronComponent cauldron;
    juce::Viewport shelfViewport;
    juce::Component shelf;
    juce::OwnedArray<SlotComponent> strips;
    juce::ComboBox keyBox;
    controls::TextButton matchTuneButton { "MATCH TUNE" };
    controls::TextButton autoAlignButton { "AUTO-ALIGN" };
    controls::TextButton fixPhaseButton { "FIX PHASE" };
    controls::TextButton carveButton { "CARVE" };
    controls::TextButton transmuteButton { "TRANSMUTE" };
    controls::TextButton browseButton { "BROWSE" };
    int lastUsedSlot = 0;
    bool revealAdded = false; // "+" was clicked: the next strip added is scrolled into view
    SignButton addSlotButton { SignButton::Sign::plus };
    SignButton removeSlotButton { SignButton::Sign::minus };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CauldronPage)
};
