/*
 * Lays out real controls in fixed states so that one picture shows how the look and feel draws
 * them. The constructor creates and poses the controls, then installs the look; resized places
 * them, and paint adds just the ground, title and captions behind them. Rows are tied together by
 * the shared y constants, while the lower sections use literal positions that paint and resized
 * must keep in step.
 */
#include "editor/showcase/WidgetSheet.h"

#include "editor/showcase/SheetCaptions.h"
#include "editor/theme/Theme.h"

namespace
{
// Six buttons with gaps of 12 end at 24 + 5 * 116 + 104 = 708, inside the catalogue's 760 pixel
// width.
constexpr int buttonW = 104, buttonH = 26, rowX = 24;
constexpr int buttonsY = 104, togglesY = 164, knobsY = 222, knobW = 64, knobH = 80;

const char* const tipText = "Lock: TRANSMUTE leaves this alone, and a new sample keeps this trim";
} // namespace

WidgetSheet::WidgetSheet()
{
    setOpaque (true);

    // Buttons: the states a user meets, including the tool row's faint-gold style, which must
    // not be filled.
    for (const auto* caption : { "plain", "gold", "toggled", "disabled", "hovered", "tool" })
        addAndMakeVisible (buttons.add (new juce::TextButton (caption)));
    // The indices below follow the order of the captions in the loop above, so a caption added in
    // the middle shifts the poses.
    buttons[1]->setColour (juce::TextButton::buttonColourId, theme::goldC);
    buttons[1]->setColour (juce::TextButton::textColourOffId, theme::window);
    buttons[2]->setClickingTogglesState (true);
    buttons[2]->setToggleState (true, juce::dontSendNotification);
    buttons[3]->setEnabled (false);
    // Poses the hover look without a mouse pointer being there.
    buttons[4]->setState (juce::Button::buttonOver);
    theme::styleToolButton (*buttons[5]);

    for (const auto* caption : { "invert", "reverse", "mute", "hovered", "disabled" })
        addAndMakeVisible (toggles.add (new juce::ToggleButton (caption)));
    toggles[0]->setToggleState (true, juce::dontSendNotification);
    toggles[2]->setToggleState (true, juce::dontSendNotification);
    toggles[2]->setColour (juce::ToggleButton::tickColourId, theme::crimson);
    toggles[3]->setState (juce::Button::buttonOver);
    toggles[4]->setToggleState (true, juce::dontSendNotification);
    toggles[4]->setEnabled (false);

    // Values are on the 0 to 100 range set below, so 50 is the knob's half-way position.
    const struct { const char* caption; double value; bool enabled; } knobStates[] {
        { "pos 0", 0.0, true }, { "pos 0.5", 50.0, true }, { "pos 1", 100.0, true }, { "disabled", 50.0, false },
    };
    for (const auto& state : knobStates)
    {
        auto* knob = knobs.add (new juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow));
        knob->setRange (0.0, 100.0, 0.1);
        knob->setTextValueSuffix (" %");
        knob->setValue (state.value, juce::dontSendNotification);
        // The text box takes 16 of the knob's 80 pixels, which leaves a 64 by 64 square for the
        // dial.
        knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, knobW, 16);
        knob->setEnabled (state.enabled);
        addAndMakeVisible (knob);

        auto* caption = knobCaptions.add (new juce::Label ({}, juce::String (state.caption).toUpperCase()));
        caption->setFont (theme::mono (9.5f).withExtraKerningFactor (0.16f));
        caption->setColour (juce::Label::textColourId, theme::ink20);
        caption->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (caption);
    }
    // The index is the table's last row, so the fill colour set here is on the disabled knob.
    knobs[3]->setColour (juce::Slider::rotarySliderFillColourId, theme::crimson);

    for (int i = 0; i < numSlots; ++i)
        combo.addItem (slotSpecs[(size_t) i].name, i + 1);
    // Item ids start at 1 because a combo box uses 0 for nothing selected; id 2 is therefore the
    // second slot.
    combo.setSelectedId (2, juce::dontSendNotification);
    addAndMakeVisible (combo);

    // The label rule: a plain font asks for the bold mono (capped at 13), an italic one for the
    // condensed serif.
    plainLabel.setText ("plain label asks 16", juce::dontSendNotification);
    plainLabel.setFont (juce::Font (16.0f));
    italicLabel.setText ("an italic label gets the serif", juce::dontSendNotification);
    italicLabel.setFont (juce::Font (12.0f, juce::Font::italic));
    italicLabel.setColour (juce::Label::textColourId, theme::ink20);
    addAndMakeVisible (plainLabel);
    addAndMakeVisible (italicLabel);

    tooltip.tip = tipText;
    addAndMakeVisible (tooltip);

    for (auto* bar : { &verticalBar, &horizontalBar })
    {
        // The limits go first, because a scroll bar clips its current range to them and they start
        // out as 0 to 1.
        bar->setRangeLimits (0.0, 100.0, juce::dontSendNotification);
        // The second number is a length, so the thumb covers 20 to 50.
        bar->setCurrentRange (20.0, 30.0, juce::dontSendNotification);
        bar->setAutoHide (false);
        addAndMakeVisible (bar);
    }
    addAndMakeVisible (resizer);

    // Installed last so every child, already in place, rebuilds its parts for this look.
    setLookAndFeel (&lookAndFeel);
}

WidgetSheet::~WidgetSheet()
{
    // Detaches the look before the members go, as a component must not outlive a look it still
    // points to.
    setLookAndFeel (nullptr);
}

// Captions sit 20 pixels above their row and are 14 high, leaving 6 between text and controls.
void WidgetSheet::paint (juce::Graphics& g)
{
    g.fillAll (theme::window);
    sheet::drawTitle (g, "WIDGETS", "every control as the look and feel draws it", getWidth());
    sheet::drawSectionCaption (g, "TEXT BUTTONS", (float) rowX, (float) buttonsY - 20.0f);
    sheet::drawSectionCaption (g, "TOGGLES", (float) rowX, (float) togglesY - 20.0f);
    sheet::drawSectionCaption (g, "KNOBS", (float) rowX, (float) knobsY - 20.0f);
    sheet::drawSectionCaption (g, "COMBO BOX AND LABELS", 420.0f, (float) knobsY - 20.0f);
    sheet::drawSectionCaption (g, "TOOLTIP", (float) rowX, 338.0f);
    sheet::drawSectionCaption (g, "SCROLL BARS", 420.0f, 338.0f);
}

void WidgetSheet::resized()
{
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (rowX + i * (buttonW + 12), buttonsY, buttonW, buttonH);
    for (int i = 0; i < toggles.size(); ++i)
        toggles[i]->setBounds (rowX + i * (buttonW + 12), togglesY, buttonW, 22);
    for (int i = 0; i < knobs.size(); ++i)
    {
        // Knobs step by 86, so the fourth ends at 346, before the column at 420. Captions reach 8
        // pixels further on both sides to fit longer words and still leave 6 between neighbours.
        const auto x = rowX + i * (knobW + 22);
        knobCaptions[i]->setBounds (x - 8, knobsY, knobW + 16, 14);
        knobs[i]->setBounds (x, knobsY + 16, knobW, knobH);
    }

    combo.setBounds (420, knobsY + 2, 160, 24);
    plainLabel.setBounds (416, knobsY + 36, 300, 20);
    italicLabel.setBounds (416, knobsY + 60, 300, 20);

    // The look and feel measures the text, so the box fits whatever the tip says. Only the size is
    // used, and the 4000 pixel area is large enough not to limit it.
    const auto tip = lookAndFeel.getTooltipBounds (tooltip.tip, {}, { 0, 0, 4000, 4000 });
    tooltip.setBounds (rowX, 360, tip.getWidth(), tip.getHeight());

    verticalBar.setBounds (420, 358, 10, 64);
    horizontalBar.setBounds (446, 360, 200, 10);
    // Placed from the far corner, so it follows the sheet's size while the other controls stay
    // where they are.
    resizer.setBounds (getWidth() - 18, getHeight() - 18, 18, 18);
}
