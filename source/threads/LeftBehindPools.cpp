#include "threads/LeftBehindPools.h"

#include <mutex>
#include <vector>

namespace leftbehind
{
namespace
{
struct Kept
{
    ~Kept()
    {
        for (auto& pool : pools)
            if (! pool->removeAllJobs (true, 1000))
                pool.release(); // see the header: the process ends it
    }

    std::mutex lock;
    std::vector<std::unique_ptr<juce::ThreadPool>> pools;
};

Kept& kept()
{
    static Kept instance;
    return instance;
}

// The pools whose jobs have all ended, taken out of the keeping.
std::vector<std::unique_ptr<juce::ThreadPool>> takeEnded()
{
    auto& k = kept();
    const std::lock_guard<std::mutex> hold (k.lock);
    std::vector<std::unique_ptr<juce::ThreadPool>> ended;
    for (auto it = k.pools.begin(); it != k.pools.end();)
    {
        if ((*it)->getNumJobs() == 0)
        {
            ended.push_back (std::move (*it));
            it = k.pools.erase (it);
        }
        else
            ++it;
    }
    return ended;
}
} // namespace

void keep (std::unique_ptr<juce::ThreadPool> pool)
{
    sweep();
    if (pool == nullptr)
        return;
    auto& k = kept();
    const std::lock_guard<std::mutex> hold (k.lock);
    k.pools.push_back (std::move (pool));
}

void sweep()
{
    // Deleted outside the lock: an idle pool's threads end at once, but they are joined.
    takeEnded().clear();
}

int count()
{
    auto& k = kept();
    const std::lock_guard<std::mutex> hold (k.lock);
    return (int) k.pools.size();
}
} // namespace leftbehind
