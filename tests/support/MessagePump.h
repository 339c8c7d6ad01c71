#pragma once

#include <juce_events/juce_events.h>

// The framework's own dispatch step on Linux (its plug-in wrappers use it the same way); the
// header does not publish it because applications normally hand the loop to the framework.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// Runs the message loop for a while, as an application's main loop would: timers fire,
// repaints happen, asynchronous messages arrive.
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
}

// Runs the message loop until `done` holds or the time is up (slow machines and sanitizer
// builds take longer for what a window does asynchronously). Returns whether it holds.
template <typename Predicate>
bool pumpMessagesUntil (Predicate&& done, int maxMilliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) maxMilliseconds;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        pumpMessages (10);
    return done();
}
