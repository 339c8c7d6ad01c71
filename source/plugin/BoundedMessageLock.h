#pragma once

#include <juce_events/juce_events.h>

// Holds the message thread still for another thread, as the framework's message manager lock
// does, but waits for it at most a given time: a host that calls in from a worker while its
// own message thread waits for that worker would otherwise never get an answer. While held,
// the holder may run what only the message thread runs. Any thread but the message thread and
// the audio thread.
class BoundedMessageLock
{
public:
    explicit BoundedMessageLock (int mostMilliseconds);
    ~BoundedMessageLock();

    bool isLocked() const noexcept { return locked; }

private:
    // The message thread still touches the lock for a moment after letting this thread in: the
    // lock is handed back to it to be destroyed there, once that moment has passed.
    std::unique_ptr<juce::MessageManager::Lock> lock = std::make_unique<juce::MessageManager::Lock>();
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE (BoundedMessageLock)
};
