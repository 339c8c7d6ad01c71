// Counts the allocations and interposes the blocking pthread calls, so a test can prove that
// the audio path performs none of them.
//
// A plain build replaces the process's allocation functions. A sanitizer brings its own
// allocator, and memory taken from one allocator and given back to the other corrupts both
// heaps, so under a sanitizer the allocations are counted through its allocation hook instead.
#include "AudioThreadAudit.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#include <cstdlib>
#include <new>

namespace
{
thread_local bool auditing = false;
thread_local audit::Counts tallies;

inline void noteAllocation()
{
    if (auditing)
        ++tallies.allocations;
}

inline void noteLock()
{
    if (auditing)
        ++tallies.lockCalls;
}

template <typename Fn>
Fn realFunction (const char* name)
{
    return reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
}
} // namespace

namespace audit
{
Scope::Scope()
{
    tallies = {};
    auditing = true;
}

Scope::~Scope() { auditing = false; }

Counts Scope::counts() const { return tallies; }
} // namespace audit

#if ORRINTH_UNDER_SANITIZER

// Part of every sanitizer's runtime; gcc installs no header declaring it.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onMalloc) (const volatile void*, size_t),
                                                          void (*onFree) (const volatile void*));

namespace
{
// The sanitizer calls this for every malloc, calloc, realloc and operator new, on the
// allocating thread.
void onSanitizerMalloc (const volatile void*, size_t) { noteAllocation(); }
void onSanitizerFree (const volatile void*) {} // the runtime takes both hooks or neither

const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onSanitizerMalloc, onSanitizerFree) != 0;
} // namespace

#else

extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void __libc_free (void*);

extern "C"
{
void* malloc (size_t n)
{
    noteAllocation();
    return __libc_malloc (n);
}

void* calloc (size_t n, size_t size)
{
    noteAllocation();
    return __libc_calloc (n, size);
}

void* realloc (void* p, size_t n)
{
    noteAllocation();
    return __libc_realloc (p, n);
}

void free (void* p) { __libc_free (p); }
}

// C++ allocations go through malloc above, but count them here too in case a library's
// operator new bypasses it.
void* operator new (size_t n)
{
    if (void* p = malloc (n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t n) { return operator new (n); }
void operator delete (void* p) noexcept { free (p); }
void operator delete[] (void* p) noexcept { free (p); }
void operator delete (void* p, size_t) noexcept { free (p); }
void operator delete[] (void* p, size_t) noexcept { free (p); }

#endif

// Lock calls are interposed in every build: the sanitizers' own versions, when they have
// any, are the next definition and are called through.
extern "C"
{
int pthread_mutex_lock (pthread_mutex_t* m)
{
    static auto real = realFunction<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock");
    noteLock();
    return real (m);
}

int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
{
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer's own wait, which it exports without a version: bypassed, it would take
    // the mutex for still held during the wait, and report the next thread to lock it.
    static auto real = realFunction<int (*) (pthread_cond_t*, pthread_mutex_t*)> ("pthread_cond_wait");
#else
    static auto real = reinterpret_cast<int (*) (pthread_cond_t*, pthread_mutex_t*)> (dlvsym (RTLD_NEXT, "pthread_cond_wait", "GLIBC_2.3.2"));
#endif
    noteLock();
    return real (c, m);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* l)
{
    static auto real = realFunction<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_rdlock");
    noteLock();
    return real (l);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* l)
{
    static auto real = realFunction<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_wrlock");
    noteLock();
    return real (l);
}

int sem_wait (sem_t* s)
{
    static auto real = realFunction<int (*) (sem_t*)> ("sem_wait");
    noteLock();
    return real (s);
}
}
