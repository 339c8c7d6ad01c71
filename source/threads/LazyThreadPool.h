#pragma once

#include "threads/LeftBehindPools.h"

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
            leftbehind::sweep();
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

    // The owner's thread: removes the jobs not started, asks the running ones to stop and waits
    // up to waitMs for them. A pool whose jobs still run then is handed to the left-behind
    // pools, so the owner never waits longer; a later job starts a fresh pool.
    void stop (int waitMs)
    {
        if (pool == nullptr || pool->removeAllJobs (true, waitMs))
            return;
        live.store (nullptr);
        leftbehind::keep (std::move (pool));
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
