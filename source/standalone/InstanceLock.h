#pragma once

#include <juce_core/juce_core.h>

// Which running instance of the application keeps the shared settings file: the first one
// holds an advisory lock on a file beside it until it lets go as it quits, or its process ends
// (the system lets go of it then, however it ends); a later instance finds it taken. Message thread.
class InstanceLock
{
public:
    explicit InstanceLock (const juce::File& lockFile);
    ~InstanceLock();

    bool owns() const noexcept { return handle >= 0; }

    // Lets go of the lock for good: the next instance to start keeps the settings.
    void release();

private:
    int handle = -1;

    JUCE_DECLARE_NON_COPYABLE (InstanceLock)
};
