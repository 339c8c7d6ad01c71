#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Tells a component when it starts or stops showing on screen, whether its own visibility,
// an ancestor's, or its place in a window changed; animations use it to run only while they
// can be seen.
class ShowingWatcher : private juce::ComponentMovementWatcher
{
public:
    ShowingWatcher (juce::Component& watched, std::function<void (bool showing)> onChange)
        : juce::ComponentMovementWatcher (&watched), callback (std::move (onChange))
    {
    }

private:
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override
    {
        if (auto* c = getComponent())
            callback (c->isShowing());
    }

    std::function<void (bool)> callback;
};
