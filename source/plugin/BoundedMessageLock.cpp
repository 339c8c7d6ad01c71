#include "plugin/BoundedMessageLock.h"

#include <condition_variable>
#include <mutex>
#include <thread>

BoundedMessageLock::BoundedMessageLock (int mostMilliseconds)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    // The framework's own wait can only be given up from another thread.
    std::mutex m;
    std::condition_variable woken;
    bool answered = false;
    std::thread watch ([&]
    {
        std::unique_lock<std::mutex> hold (m);
        if (! woken.wait_for (hold, std::chrono::milliseconds (mostMilliseconds), [&] { return answered; }))
            lock->abort();
    });

    locked = lock->tryEnter();
    {
        const std::lock_guard<std::mutex> hold (m);
        answered = true;
    }
    woken.notify_one();
    watch.join();
}

BoundedMessageLock::~BoundedMessageLock()
{
    if (locked)
        lock->exit();
    // Goes with a message queued behind the one the message thread is still finishing (or at
    // once, when none can be queued).
    juce::MessageManager::callAsync ([held = std::shared_ptr<juce::MessageManager::Lock> (std::move (lock))] {});
}
