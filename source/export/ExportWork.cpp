/*
 * Hands out take indices from one shared atomic counter to the calling thread and its helpers,
 * then joins them all.
 */
#include "export/ExportWork.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <thread>
#include <vector>

namespace exportwork
{
void forEachTake (int count, const std::function<bool()>& stop, const std::function<bool (int)>& take)
{
    // One core is left to the host and the message thread.
    constexpr int mostThreads = 4;
    // The calling thread counts as one: with 8 cores and 3 takes, min (4, 7) = 4 is clamped to 3,
    // so two helpers start.
    const auto threads = juce::jlimit (1, juce::jmax (1, count), juce::jmin (mostThreads, juce::SystemStats::getNumCpus() - 1));
    std::atomic<int> next { 0 };
    std::atomic<bool> halted { false };
    const auto work = [&]
    {
        for (auto k = next++; k < count && ! halted.load() && ! stop(); k = next++)
            if (! take (k))
                halted = true;
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back (work);
    work();
    for (auto& helper : helpers)
        helper.join();
}
} // namespace exportwork
