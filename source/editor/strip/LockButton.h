#pragma once

#include "editor/widgets/PrimaryButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OrrinthProcessor;

// The small diamond beside a setting that keeps the one-shot tools off it. Its state lives in
// the recipe, not in the button: a click writes the lock there at once, and the button reads
// it back whenever the recipe may have changed underneath it.
class LockButton : public PrimaryButton<juce::Button>
{
public:
    LockButton (OrrinthProcessor&, const juce::String& key, int slot, juce::Colour colour);
    ~LockButton() override;

    // Takes the state from the recipe without telling anyone (restored recipes, tools).
    void refreshFromState();

    const juce::String& getKey() const noexcept { return key; }

    static juce::String tooltipFor (const juce::String& key);

protected:
    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    OrrinthProcessor& processor;
    const juce::String key;
    const int slot;
    const juce::Colour colour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LockButton)
};
