#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The framework's standard widgets in the editor's palette and fonts: flat dark fills,
// one-pixel outlines, gold and pink accents, upper-case monospaced captions, and knobs drawn as
// an arc gauge around a dark dome. It keeps no state beyond the colour table its constructor
// sets, so one instance can serve any number of components.
class OrrinthLookAndFeel : public juce::LookAndFeel_V4
{
public:
    OrrinthLookAndFeel();
    ~OrrinthLookAndFeel() override;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Font getPopupMenuFont() override;

    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    juce::Font getLabelFont (juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    // A panel called out of a button (PLAY): the window's ink with a gold rim.
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override;

    // The caption of a toggle, for drawing it and for sizing the toggle around it.
    static juce::Font toggleCaptionFont();

    // Text is set in design pixels; in a window scaled below the design it would draw smaller
    // than the glyphs can bear (0 merging with 8, S with 6). There it keeps its design pixel
    // size instead (down to the smallest window allowed), and the text is squeezed sideways
    // where its box is too narrow.
    static juce::Font keptLegible (const juce::Font&, const juce::Component& drawnIn);
    // Message thread: a label of secondary text read at a glance (a knob's caption) is drawn
    // at its own size up to typesize::knobCaption, where other labels stop at 13.
    static void markSecondaryText (juce::Label&);
    static constexpr float leastFittedWidth = 0.7f; // the narrowest squeeze, of the font's width

    // The tooltip text as it is measured and drawn: one layout, so size and picture agree.
    juce::TextLayout tooltipLayout (const juce::String& text) const;

    // How much of their alpha disabled widgets keep.
    static constexpr float disabledFade = 0.4f;
    static constexpr float disabledCaptionFade = 0.5f;
};
