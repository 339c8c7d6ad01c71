#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

// A thread pool whose threads start with its first job. The framework's idle pool threads wake
// twice a second to look for work, so an owner that may never get any (the browser of a window
// whose page nobody opens) keeps none until it does. Jobs are added from one thread (the
// owner's); counting them is safe from any.
class LazyThreadPool
{
public:
    explicit LazyThreadPool (int numThreads) : threads (juce::jmax (1, numThreads)) {}

    void addJob (juce::ThreadPoolJob* job)
    {
        if (pool == nullptr)
        {
            pool = std::make_unique<juce::ThreadPool> (threads);
            live.store (pool.get());
        }
        pool->addJob (job, true);
    }

    void removeAllJobs (bool interruptRunningJobs, int timeOutMs)
    {
        if (auto* p = live.load())
            p->removeAllJobs (interruptRunningJobs, timeOutMs);
    }

    int getNumJobs() const
    {
        const auto* p = live.load();
        return p != nullptr ? p->getNumJobs() : 0;
    }

    bool hasThreads() const noexcept { return live.load() != nullptr; }

private:
    int threads;
    std::unique_ptr<juce::ThreadPool> pool;
    std::atomic<juce::ThreadPool*> live { nullptr };
};
