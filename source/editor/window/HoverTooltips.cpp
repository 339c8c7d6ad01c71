#include "editor/window/HoverTooltips.h"

HoverTooltips::HoverTooltips (juce::Component& c, int millisecondsBeforeTip) : owner (c), delayMs (millisecondsBeforeTip)
{
    owner.addMouseListener (this, true);
}

HoverTooltips::~HoverTooltips()
{
    cancelPendingUpdate();
    owner.removeMouseListener (this);
}

void HoverTooltips::mouseEnter (const juce::MouseEvent&)
{
    cancelPendingUpdate();
    if (window == nullptr)
        window = std::make_unique<juce::TooltipWindow> (&owner, delayMs);
}

// The pointer may only be passing to another of the window's parts, or to one of the process's
// own pop-ups (whose tips this window serves too); which it was is known once the exit is over.
void HoverTooltips::mouseExit (const juce::MouseEvent&)
{
    triggerAsyncUpdate();
}

void HoverTooltips::handleAsyncUpdate()
{
    if (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() == nullptr)
        window.reset();
}
