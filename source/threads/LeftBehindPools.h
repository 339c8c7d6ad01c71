#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Thread pools whose owners have gone while a job still ran: a job waiting in a read the
// system does not return from (a share that stopped answering) cannot be stopped, and the
// framework's pool would wait for it and then kill its thread. Such a pool is kept here and
// deleted once its jobs have ended; whatever still runs when the program ends is given a second
// to end and is then left to the system, which ends it with the process (killing a thread in a
// read would end the process at once).
namespace leftbehind
{
// Any thread: keeps the pool until its jobs end; pools kept earlier whose jobs have ended are
// deleted now.
void keep (std::unique_ptr<juce::ThreadPool>);
// Any thread: deletes the pools kept whose jobs have ended.
void sweep();
// Any thread: how many pools are kept.
int count();
} // namespace leftbehind
