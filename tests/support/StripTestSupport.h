#pragma once

#include "editor/strip/SlotComponent.h"
#include "editor/theme/ThemePalette.h"
#include "plugin/PluginProcessor.h"
#include "params/SlotTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Helpers for the slot strip tests: real mouse events delivered straight to a component, and
// a strip that records the browser it would open instead of opening a native dialog.
namespace striptest
{
// The mouse at `at` during a press that began at `pressedAt`, with the given buttons held.
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<int> at, juce::Point<int> pressedAt,
                                 juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), buttons,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, pressedAt.toFloat(), now, 1, false);
}

inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<int> at)
{
    return mouseAt (c, at, at);
}

// A press and release at one point, as a click reaches the component under the mouse.
inline void click (juce::Component& c, juce::Point<int> at, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
{
    const auto e = mouseAt (c, at, at, buttons);
    c.mouseDown (e);
    c.mouseUp (e);
}

inline void click (juce::Component& c)
{
    click (c, c.getLocalBounds().getCentre());
}

struct RecordingStrip : SlotComponent
{
    RecordingStrip (OrrinthProcessor& p, int slotIndex)
        : SlotComponent (p, slotIndex, slotSpecs[(size_t) slotIndex].name, slotSpecs[(size_t) slotIndex].subtitle,
                         juce::Colour (slotSpecs[(size_t) slotIndex].colour))
    {
    }

    void launchBrowser (const BrowseRequest& request) override { launched.push_back (request); }

    std::vector<BrowseRequest> launched;
};
} // namespace striptest
