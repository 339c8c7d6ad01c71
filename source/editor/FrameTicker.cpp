#include "editor/FrameTicker.h"

namespace
{
// A refresh this close before a frame is due takes it: with refreshes every 10 ms (a display
// without a known rate) a 30 Hz frame still comes every 30 to 40 ms, 30 times a second on average.
constexpr double earlyMs = 5.0;
} // namespace

FrameTicker::FrameTicker (juce::Component& c, std::function<void (double)> callback)
    : owner (c), onFrame (std::move (callback))
{
}

FrameTicker::~FrameTicker() = default;

void FrameTicker::start (double framesPerSecond)
{
    hz = juce::jlimit (1.0, 120.0, framesPerSecond);
    if (attachment != nullptr)
        return;
    lastFrameMs = juce::Time::getMillisecondCounterHiRes();
    dueMs = lastFrameMs + 1000.0 / hz;
    attachment = std::make_unique<juce::VBlankAttachment> (&owner, [this] { refreshed (juce::Time::getMillisecondCounterHiRes()); });
}

void FrameTicker::stop()
{
    attachment.reset();
}

void FrameTicker::refreshed (double nowMs)
{
    if (! owner.isShowing() || nowMs < dueMs - earlyMs)
        return;
    const auto period = 1000.0 / hz;
    // A late frame is not made up for: the next is due a period after this one at the latest.
    dueMs = juce::jmax (dueMs + period, nowMs + period - earlyMs);
    const auto seconds = (nowMs - lastFrameMs) * 0.001;
    lastFrameMs = nowMs;
    onFrame (seconds);
}
