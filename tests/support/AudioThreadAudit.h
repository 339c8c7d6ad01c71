#pragma once

// Sanitizers make every test several times slower: long runs shorten themselves under one,
// and the audit counts allocations through the sanitizer's allocator.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define ORRINTH_UNDER_SANITIZER 1
#else
 #define ORRINTH_UNDER_SANITIZER 0
#endif

// Counts what a real-time thread must never do: heap allocations and blocking lock calls.
// Only calls made on a thread inside an AudioThreadAudit::Scope are counted.
namespace audit
{
struct Counts
{
    long allocations = 0;
    long lockCalls = 0;
};

// Counting starts when the scope opens on this thread and stops when it closes.
struct Scope
{
    Scope();
    ~Scope();
    Counts counts() const;
};
} // namespace audit
