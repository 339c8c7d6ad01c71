/*
 * Steps a slot's route parameter round its choices: a click only writes the next route, and the
 * attachment's callback brings the value back to show, which redraws the button and stores the
 * route the next click counts from.
 */
#include "editor/strip/OutButton.h"

#include "editor/theme/ThemePalette.h"
#include "params/ParameterSpecs.h"
#include "params/SlotRoute.h"
#include "plugin/PluginProcessor.h"

OutButton::OutButton (OrrinthProcessor& processor, int slot)
    : slotName (slotSpecs[(size_t) slot].name),
      attachment (*processor.parameterTree().getParameter (slotParamId (SlotKey::out, slot)), [this] (float v) { show (v); })
{
    setTitle (slotSettingName (slot, "out"));
    setColour (juce::TextButton::textColourOffId, theme::text);
    // The attachment does not call back when built, so without this the button stays blank until
    // the parameter first changes.
    attachment.sendInitialUpdate();
}

bool OutButton::offeredBy (const OrrinthProcessor& processor)
{
    return processor.getBusCount (false) > 1;
}

void OutButton::clicked()
{
    // The remainder takes the last route back to index 0.
    attachment.setValueAsCompleteGesture ((float) (((int) slotRouteOf (route) + 1) % numSlotRoutes));
}

void OutButton::show (float value)
{
    route = value;
    const auto shown = slotRouteOf (value);
    setButtonText (slotRouteNames[(size_t) shown]);
    // Away from the main mix, the button is lit: the layer is not (only) where the stack is heard.
    setColour (juce::TextButton::buttonColourId, shown == SlotRoute::main ? theme::gold.withAlpha (0.12f) : theme::verdigris);
    // Indexed by the route's integer value, so these texts must keep the order of SlotRoute.
    const juce::String where[] { "plays in the main mix", "plays on its own output, " + slotName + ", and not in the main mix",
                                 "plays in the main mix and on its own output, " + slotName };
    setTooltip (slotName + " out: " + where[(int) shown] + ". Click for the next: MAIN, OWN, BOTH");
}
