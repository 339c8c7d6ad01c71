#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// Animation frames for one component, taken from its window's own display refresh rather than a
// timer of its own: the window already wakes for that refresh, so every animated part of the
// editor rides that one clock and adds no wake-ups. Frames come at most `hz` times a second and
// only while the ticker runs and the component shows (a minimised or hidden window gets none).
// Each frame is told how many seconds passed since the last one. Message thread.
class FrameTicker
{
public:
    FrameTicker (juce::Component& owner, std::function<void (double seconds)> onFrame);
    ~FrameTicker();

    // Starts (or keeps) frames at the rate; the first comes one period after the start.
    void start (double hz);
    void stop();
    bool isRunning() const noexcept { return attachment != nullptr; }
    double rate() const noexcept { return hz; }

    // The refresh the window passed on; public so that tests can drive frames at known times.
    void refreshed (double nowMs);

private:
    juce::Component& owner;
    std::function<void (double)> onFrame;
    std::unique_ptr<juce::VBlankAttachment> attachment;
    double hz = 30.0, lastFrameMs = 0.0, dueMs = 0.0;
};
