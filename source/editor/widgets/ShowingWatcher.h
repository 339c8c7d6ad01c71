#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Tells a component when it starts or stops showing on screen, whether its own visibility,
// an ancestor's, or its place in a window changed; animations use it to run only while they
// can be seen. A window manager may minimise a window without the framework hearing of it, so
// those who find the window gone (a frame, a poll) ask for a recheck; a window coming back is
// mapped and brought to the front, which rechecks by itself. Message thread.
class ShowingWatcher : private juce::ComponentMovementWatcher
{
public:
    ShowingWatcher (juce::Component& watched, std::function<void (bool showing)> onChange)
        : juce::ComponentMovementWatcher (&watched), callback (std::move (onChange)), shown (watched.isShowing())
    {
    }

    // Asks whether the component shows now (on Linux a round trip to the X server) and tells
    // the owner.
    void recheck()
    {
        if (auto* c = getComponent())
            callback (shown = c->isShowing());
    }

private:
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override
    {
        if (auto* c = getComponent())
            callback (shown = c->isShowing());
    }
    // A window coming back from the task bar: told only if it was taken for gone.
    void componentBroughtToFront (juce::Component&) override
    {
        if (auto* c = getComponent())
            if (! shown && c->isShowing())
                callback (shown = true);
    }

    std::function<void (bool)> callback;
    bool shown;
};
