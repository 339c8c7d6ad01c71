#pragma once

#include "editor/widgets/PrimaryButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A square button that draws a plus or a minus as strokes rather than as a glyph: at the
// shelf's size a "+" or "-" in the caption font is only a few pixels and the button looks empty.
// The text stays "+" or "-" for anyone who reads it.
class SignButton : public PrimaryButton<juce::TextButton>
{
public:
    enum class Sign
    {
        plus,
        minus
    };

    explicit SignButton (Sign);

    Sign getSign() const noexcept { return sign; }

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    const Sign sign;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SignButton)
};
