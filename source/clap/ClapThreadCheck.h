#pragma once

#include <clap/ext/thread-check.h>
#include <clap/host.h>

namespace clapadapter
{
// Which thread calls what, asked of the host where it offers thread-check: in a debug build
// a call on the wrong thread stops at an assertion naming the call; a release build asks
// nothing and checks nothing.
class ThreadCheck
{
public:
    // Main thread (the instance's init): takes the host's extension, if it has one.
    void attach (const clap_host_t*);

    // Any thread.
    void onMainThread (const char* call) const;
    void onAudioThread (const char* call) const;
    // True when the host offers the extension (always false in a release build).
    bool isAttached() const noexcept { return check != nullptr; }

private:
    const clap_host_t* host = nullptr;
    const clap_host_thread_check_t* check = nullptr;
};

#ifdef NDEBUG
inline void ThreadCheck::attach (const clap_host_t*) {}
inline void ThreadCheck::onMainThread (const char*) const {}
inline void ThreadCheck::onAudioThread (const char*) const {}
#endif
} // namespace clapadapter
