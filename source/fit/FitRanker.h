#pragma once


#include "fit/StackFit.h"
#include "threads/LazyThreadPool.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

// Judges the browser's candidates against a stack on a background thread, so the message
// thread never waits on a folder of thousands: results are handed over in small batches as
// they come (the first rows fill in at once), and a new stack or folder drops the old work.
class FitRanker
{
public:
    static constexpr int batch = 50;

    FitRanker();
    ~FitRanker();

    // Message thread: judges these candidates (file and features) against the picture,
    // replacing any earlier work.
    void start (std::shared_ptr<const stackfit::StackPicture>, std::vector<std::pair<juce::File, FitFeatures>>);
    // Message thread: the judgements finished since the last call.
    std::vector<std::pair<juce::File, stackfit::Judged>> takeJudged();
    // Any thread: whether work is queued or running, or judgements wait to be taken.
    bool busy() const;

private:
    class Job;

    LazyThreadPool pool { 1 };
    mutable juce::CriticalSection lock;
    std::vector<std::pair<juce::File, stackfit::Judged>> judged;
    std::atomic<int> generation { 0 };
};
