/*
 * Folds overlapping scopes and gestures into one before-and-after pair for the history. Whichever
 * opens first takes the `before` moment through start(); the call that leaves neither scopes nor
 * gestures open reaches finish(), which takes the `after` moment and records a step or grows the
 * newest. Without a `before`, as after discard(), finish() writes nothing.
 */
#include "history/ActionRecorder.h"

#include <algorithm>

ActionRecorder::ActionRecorder (RecipeHistory& h, Capture c, Clock k)
    : history (h), capture (std::move (c)), clock (std::move (k))
{
    if (clock == nullptr)
        clock = [] { return juce::Time::getMillisecondCounter(); };
}

void ActionRecorder::start (const juce::String& actionName)
{
    // The capture may throw, so it comes before any member changes; the callers count the scope or
    // gesture only after this returns.
    auto moment = std::make_unique<RecipeMoment> (capture());
    name = actionName;
    before = std::move (moment);
    startedAt = clock();
}

void ActionRecorder::beginScope (const juce::String& actionName)
{
    if (! open())
    {
        loneParameter = -1;
        start (actionName);
    }
    ++scopes;
}

void ActionRecorder::endScope() noexcept
{
    if (scopes == 0)
        return;
    if (--scopes == 0 && gestures.empty())
        finish();
}

void ActionRecorder::gestureStarted (int parameter, const juce::String& actionName)
{
    if (inScope() || std::find (gestures.begin(), gestures.end(), parameter) != gestures.end())
        return;
    if (gestures.empty())
    {
        start (actionName);
        loneParameter = Notch::open() ? parameter : -1; // only a notch may grow a step
    }
    else
    {
        loneParameter = -1; // two controls at once: a step of its own
    }
    gestures.push_back (parameter);
}

void ActionRecorder::gestureEnded (int parameter) noexcept
{
    const auto found = std::find (gestures.begin(), gestures.end(), parameter);
    if (found == gestures.end())
        return;
    gestures.erase (found);
    if (! open())
        finish();
}

void ActionRecorder::discard() noexcept
{
    before.reset();
    gestures.clear();
    loneParameter = lastLoneParameter = -1;
}

// A step that cannot be captured or kept (memory ran out) is lost; the recorder still closes.
void ActionRecorder::finish() noexcept
{
    auto started = std::move (before);
    const auto lone = std::exchange (loneParameter, -1);
    // Unsigned subtraction keeps the pause right when the millisecond counter wraps. A notch ended
    // at 1000 and one started at 1600 are 600 apart, within 700, so the step may grow; a start at
    // 1701 may not.
    const auto follows = lone >= 0 && lone == lastLoneParameter && startedAt - lastEndedAt <= mergePauseMs
                         && history.newestStep() == lastLoneStep;
    // Cleared before the capture, so that after a failure the next notch cannot grow an older
    // step.
    lastLoneParameter = -1;
    if (started == nullptr)
        return;

    try
    {
        auto after = capture();
        if (follows)
            history.amendNewest (std::move (after));
        else
            history.record (name, std::move (*started), std::move (after));
        lastLoneStep = history.newestStep();
        lastLoneParameter = lastLoneStep != 0 ? lone : -1;
        lastEndedAt = clock();
    }
    catch (...)
    {
    }
}
