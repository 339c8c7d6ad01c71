#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// A stream that asks before every read whether its reader should stop, and then ends as if the
// file did: a job reading a slow file (a share that answers a block at a time) stops at its
// next read. A read already waiting in the system is not cut short. Any thread, one at a time.
class StoppableInputStream : public juce::InputStream
{
public:
    // Any thread, as every method: the source, and what says it should stop (called often).
    StoppableInputStream (std::unique_ptr<juce::InputStream> source, std::function<bool()> shouldStopNow)
        : in (std::move (source)), shouldStop (std::move (shouldStopNow))
    {
    }

    bool stopped() const { return shouldStop != nullptr && shouldStop(); }

    juce::int64 getTotalLength() override { return in->getTotalLength(); }
    bool isExhausted() override { return stopped() || in->isExhausted(); }
    juce::int64 getPosition() override { return in->getPosition(); }
    bool setPosition (juce::int64 position) override { return ! stopped() && in->setPosition (position); }

    int read (void* destBuffer, int maxBytesToRead) override
    {
        return stopped() ? 0 : in->read (destBuffer, maxBytesToRead);
    }

private:
    const std::unique_ptr<juce::InputStream> in;
    const std::function<bool()> shouldStop;
};
