/*
 * Judges candidates one by one on a pool thread and collects the results in a list that the caller
 * empties by polling. A generation number ties each job to the start call that made it: raising
 * the number makes older jobs stop at their next candidate and lose what they have not handed
 * over. The lock guards the list, and the number is compared under it before results are added.
 */
#include "fit/FitRanker.h"

class FitRanker::Job : public juce::ThreadPoolJob
{
public:
    Job (FitRanker& o, int g, std::shared_ptr<const stackfit::StackPicture> p, std::vector<std::pair<juce::File, FitFeatures>> c)
        : juce::ThreadPoolJob ("fit ranking"), owner (o), generation (g), picture (std::move (p)), candidates (std::move (c))
    {
    }

    JobStatus runJob() override
    {
        std::vector<std::pair<juce::File, stackfit::Judged>> done;
        for (size_t i = 0; i < candidates.size(); ++i)
        {
            if (shouldExit() || owner.generation.load() != generation)
                return jobHasFinished;
            done.emplace_back (candidates[i].first, stackfit::judge (*picture, candidates[i].second));
            // The last candidate also triggers a hand-over, so 120 candidates arrive as 50, 50 and
            // 20.
            if ((int) done.size() == batch || i + 1 == candidates.size())
                handOver (done);
        }
        return jobHasFinished;
    }

private:
    void handOver (std::vector<std::pair<juce::File, stackfit::Judged>>& done)
    {
        // start raises the generation and clears the list under this same lock, so an old batch
        // lands either before the clear or not at all.
        const juce::ScopedLock hold (owner.lock);
        // Work for an older stack or folder is dropped, even when already finished.
        if (owner.generation.load() == generation)
            owner.judged.insert (owner.judged.end(), std::make_move_iterator (done.begin()), std::make_move_iterator (done.end()));
        done.clear();
    }

    FitRanker& owner;
    const int generation;
    const std::shared_ptr<const stackfit::StackPicture> picture;
    const std::vector<std::pair<juce::File, FitFeatures>> candidates;
};

FitRanker::FitRanker() = default;

FitRanker::~FitRanker()
{
    // Jobs hold a reference to this object, so the running one is told to stop and is waited for,
    // up to ten seconds, before the members go.
    ++generation;
    pool.removeAllJobs (true, 10000);
}

void FitRanker::start (std::shared_ptr<const stackfit::StackPicture> picture, std::vector<std::pair<juce::File, FitFeatures>> candidates)
{
    {
        const juce::ScopedLock hold (lock);
        ++generation;
        judged.clear();
    }
    // Does not wait for a running job, which would hold up the message thread; the raised
    // generation ends it.
    pool.removeAllJobs (false, 0);
    if (picture != nullptr && ! candidates.empty())
        pool.addJob (new Job (*this, generation.load(), std::move (picture), std::move (candidates)));
}

std::vector<std::pair<juce::File, stackfit::Judged>> FitRanker::takeJudged()
{
    const juce::ScopedLock hold (lock);
    return std::exchange (judged, {});
}

bool FitRanker::busy() const
{
    // The last batch is handed over before its job leaves the pool, so this stays true until those
    // results are taken.
    const juce::ScopedLock hold (lock);
    return pool.getNumJobs() > 0 || ! judged.empty();
}
