#pragma once

#include "editor/widgets/OrrinthLookAndFeel.h"

// A showcase page of the look and feel: real framework widgets in every state the editor shows
// (buttons plain, gold, toggled, disabled and hovered; toggles on and off; knobs at the start,
// middle and end; a combo box; labels; a tooltip; scroll bars; the corner resizer), all drawn
// through OrrinthLookAndFeel.
class WidgetSheet : public juce::Component
{
public:
    WidgetSheet();
    ~WidgetSheet() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Paints the tooltip box exactly as a tooltip window would, without needing a desktop.
    struct TooltipSample : juce::Component
    {
        juce::String tip;
        void paint (juce::Graphics& g) override { getLookAndFeel().drawTooltip (g, tip, getWidth(), getHeight()); }
    };

private:
    // Declared first so it outlives every widget that draws through it.
    OrrinthLookAndFeel lookAndFeel;

    juce::OwnedArray<juce::TextButton> buttons;
    juce::OwnedArray<juce::ToggleButton> toggles;
    juce::OwnedArray<juce::Slider> knobs;
    juce::OwnedArray<juce::Label> knobCaptions;
    juce::ComboBox combo;
    juce::Label plainLabel, italicLabel;
    TooltipSample tooltip;
    juce::ScrollBar verticalBar { true }, horizontalBar { false };
    juce::ResizableCornerComponent resizer { this, nullptr };
};
