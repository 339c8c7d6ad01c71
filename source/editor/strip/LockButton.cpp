#include "editor/strip/LockButton.h"
#include "editor/theme/FocusMarks.h"
#include "editor/theme/ThemePainters.h"

#include "params/ParameterSpecs.h"
#include "editor/theme/ThemePalette.h"
#include "plugin/PluginProcessor.h"

LockButton::LockButton (OrrinthProcessor& p, const juce::String& settingKey, int slotIndex, juce::Colour c)
    : PrimaryButton ("lock"), processor (p), key (settingKey), slot (slotIndex), colour (c)
{
    setTitle ("lock " + slotSettingName (slot, key));
    setClickingTogglesState (true);
    setTooltip (tooltipFor (key));
    refreshFromState();
}

LockButton::~LockButton() = default;

juce::String LockButton::tooltipFor (const juce::String& settingKey)
{
    // The trims are the one thing a new sample changes besides the tools, so their locks say so.
    if (settingKey == "strt" || settingKey == "end")
        return "Lock: TRANSMUTE leaves this alone, and a new sample keeps this trim";
    return "Lock: TRANSMUTE, CARVE, MATCH TUNE, AUTO-ALIGN and FIX PHASE leave this setting alone";
}

void LockButton::refreshFromState()
{
    setToggleState (processor.isLocked (key, slot), juce::dontSendNotification);
}

// The toggle has already flipped when this runs; the recipe follows it immediately, so a tool
// pressed next already sees the lock.
void LockButton::clicked()
{
    processor.setLocked (key, slot, getToggleState());
}

void LockButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto area = getLocalBounds().toFloat().reduced (2.5f);
    const auto side = juce::jmin (area.getWidth(), area.getHeight());
    const auto square = juce::Rectangle<float> (side, side).withCentre (area.getCentre());

    const auto diamond = theme::diamondIn (square);

    if (getToggleState())
    {
        theme::fillLitDiamond (g, diamond, square, colour, 0.35f);
    }
    else
    {
        g.setColour (theme::ink40.withAlpha (highlighted ? 1.0f : 0.55f));
        g.strokePath (diamond, juce::PathStrokeType (1.1f));
    }
    if (focusmarks::showFor (*this))
        theme::drawFocusMark (g, getLocalBounds().toFloat());
}
