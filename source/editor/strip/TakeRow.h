#pragma once

#include "editor/widgets/PrimaryButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class OrrinthProcessor;

// A strip's alternates, along the foot of its waveform box: how many takes the slot holds,
// ‹ and › to step through them (each step plays that take alone, and the slot's hits keep
// to it until the count is stepped past to ALL again), × to remove the take shown and + to
// add one from the file browser; a file the strip takes in a drop on the row is added as a
// take. It shows while the slot's sample has alternates, or while a file is dragged over the
// strip, and reads everything it shows from the processor. Message thread, as every widget.
class TakeRow : public juce::Component, public juce::TooltipClient
{
public:
    TakeRow (OrrinthProcessor&, int slot, const juce::String& slotName, juce::Colour);

    // Takes its texts and its visibility from the slot as it now stands; `dragging` when a file
    // is being dragged over the strip.
    void refresh (bool dragging = false);
    // Steps through the takes: -1 back, +1 on, ALL after the last and before the first.
    void step (int direction);
    // The take shown leaves the slot (nothing when ALL or the slot's own sample is shown).
    void removeShown();
    // Adds the file as the slot's next take; false (and the status line told why) when it
    // cannot be added.
    bool addTake (const juce::File&);

    // The status line's text after an add that failed or a take stepped to.
    std::function<void (const juce::String&)> onMessage;

    juce::String countText() const;
    juce::TextButton& getPreviousButton() noexcept { return previous; }
    juce::TextButton& getNextButton() noexcept { return next; }
    juce::TextButton& getRemoveButton() noexcept { return remove; }
    juce::TextButton& getAddButton() noexcept { return add; }
    const juce::FileChooser* getChooser() const noexcept { return chooser.get(); }

    // Every audio file of a drop on the row, as takes, as many as the slot has room for.
    void dropFiles (const juce::StringArray&);

    void paint (juce::Graphics&) override;
    void resized() override;
    juce::String getTooltip() override { return tip; }

private:
    void browse();

    OrrinthProcessor& processor;
    const int slot;
    const juce::String name;
    const juce::Colour colour;
    controls::TextButton previous { juce::String::fromUTF8 ("\xe2\x80\xb9") }, next { juce::String::fromUTF8 ("\xe2\x80\xba") };
    controls::TextButton remove { juce::String::fromUTF8 ("\xc3\x97") }, add { "+" };
    juce::Rectangle<int> countArea;
    juce::String tip;
    bool dragging = false;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TakeRow)
};
