#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A showcase page of the theme: every palette colour by name, the four fonts at the sizes the
// editor uses, wobbly lines, rectangles and circles, a liquified title, a panel frame, drips of
// several lengths and the ripple.
class ThemeSheet : public juce::Component
{
public:
    ThemeSheet();
    void paint (juce::Graphics&) override;

private:
    void paintPalette (juce::Graphics&, juce::Rectangle<float> area);
    void paintFonts (juce::Graphics&, juce::Rectangle<float> area);
    void paintPaths (juce::Graphics&, juce::Rectangle<float> area);
    void paintPanelAndDrips (juce::Graphics&, juce::Rectangle<float> area);
    void paintRipple (juce::Graphics&, juce::Rectangle<float> area);

    // The ripple is expensive, so it is made once per physical pixel scale.
    juce::Image rippleCache;
    float rippleScale = 0.0f;
};
