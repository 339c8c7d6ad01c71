#include "editor/widgets/FrameTicker.h"

#include <cmath>

namespace
{
// A refresh this close before a frame is due takes it: with refreshes every 10 ms (a display
// without a known rate) a 30 Hz frame still comes every 30 to 40 ms, 30 times a second on average.
constexpr double earlyMs = 5.0;
} // namespace

FrameTicker::FrameTicker (juce::Component& c, std::function<void (double)> callback, std::function<void (bool)> showingCallback)
    : owner (c), onFrame (std::move (callback)), onShowingChanged (std::move (showingCallback)),
      watcher (c, [this] (bool showing) {
          minimisedAskedMs = -1.0e9; // the window's state just changed: ask afresh
          if (onShowingChanged)
              onShowingChanged (showing);
      })
{
}

FrameTicker::~FrameTicker()
{
    cancelPendingUpdate();
}

void FrameTicker::start (double framesPerSecond)
{
    hz = juce::jlimit (1.0, 120.0, framesPerSecond);
    if (running)
        return;
    running = true;
    cancelPendingUpdate();
    lastFrameMs = juce::Time::getMillisecondCounterHiRes();
    dueMs = lastFrameMs + 1000.0 / hz;
    if (attachment == nullptr)
        attachment = std::make_unique<juce::VBlankAttachment> (&owner, [this] { refreshed (juce::Time::getMillisecondCounterHiRes()); });
}

void FrameTicker::stop()
{
    running = false;
    triggerAsyncUpdate();
}

void FrameTicker::handleAsyncUpdate()
{
    if (! running)
        attachment.reset();
}

bool FrameTicker::ownerShowing (double nowMs)
{
    const juce::Component* top = &owner;
    for (auto* c = &owner; c != nullptr; c = c->getParentComponent())
    {
        if (! c->isVisible())
            return false;
        top = c;
    }
    auto* peer = top->getPeer();
    if (peer == nullptr)
        return false;
    if (std::abs (nowMs - minimisedAskedMs) >= minimisedCheckMs)
    {
        const auto was = minimised;
        minimised = peer->isMinimised();
        minimisedAskedMs = nowMs;
        // Minimised behind the framework's back: the owner hears of it, and stops the frames.
        if (minimised && ! was)
            watcher.recheck();
    }
    return ! minimised;
}

void FrameTicker::refreshed (double nowMs)
{
    if (! running || nowMs < dueMs - earlyMs || ! ownerShowing (nowMs))
        return;
    const auto period = 1000.0 / hz;
    // A late frame is not made up for: the next is due a period after this one at the latest.
    dueMs = juce::jmax (dueMs + period, nowMs + period - earlyMs);
    const auto seconds = (nowMs - lastFrameMs) * 0.001;
    lastFrameMs = nowMs;
    onFrame (seconds);
}
