#pragma once

#include "editor/widgets/ShowingWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// Animation frames for one component, taken from its window's own display refresh rather than a
// timer of its own: the window already wakes for that refresh, so every animated part of the
// editor rides that one clock and adds no wake-ups. Frames come at most `hz` times a second and
// only while the ticker runs and the component shows (a minimised or hidden window gets none).
// Each frame is told how many seconds passed since the last one, and the owner hears when it
// starts or stops showing, to start or stop the frames. Message thread.
class FrameTicker : private juce::AsyncUpdater
{
public:
    // How long the answer to "is the window minimised" is trusted before it is asked again.
    static constexpr double minimisedCheckMs = 250.0;

    FrameTicker (juce::Component& owner, std::function<void (double seconds)> onFrame,
                 std::function<void (bool showing)> onShowingChanged = {});
    ~FrameTicker() override;

    // Starts (or keeps) frames at the rate; the first comes one period after the start.
    void start (double hz);
    void stop();
    bool isRunning() const noexcept { return running; }
    double rate() const noexcept { return hz; }

    // Whether the owner can be seen, as Component::isShowing() says, but cheap enough to ask on
    // every refresh: on Linux each isShowing() of a window is a round trip to the X server, so
    // the minimised state is asked at most every `minimisedCheckMs`.
    bool ownerShowing (double nowMs);

    // The refresh the window passed on; public so that tests can drive frames at known times.
    void refreshed (double nowMs);

private:
    // Lets go of the refresh once stopped; later, as a stop may come from inside a refresh.
    void handleAsyncUpdate() override;

    juce::Component& owner;
    std::function<void (double)> onFrame;
    std::function<void (bool)> onShowingChanged;
    std::unique_ptr<juce::VBlankAttachment> attachment;
    bool running = false;
    double hz = 30.0, lastFrameMs = 0.0, dueMs = 0.0;
    double minimisedAskedMs = -1.0e9;
    bool minimised = false;
    // Declared last: it may call back as soon as it exists.
    ShowingWatcher watcher;
};
