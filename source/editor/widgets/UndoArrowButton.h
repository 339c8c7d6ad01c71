#pragma once

#include "editor/widgets/PrimaryButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A small undo or redo button: a hand-drawn hooked arrow, turning back to the left for undo and
// on to the right for redo, dimmed while there is nothing to take back or do again.
class UndoArrowButton : public PrimaryButton<juce::Button>
{
public:
    enum class Direction
    {
        back,
        forward
    };

    explicit UndoArrowButton (Direction);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    const Direction direction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoArrowButton)
};
