/*
 * Debug builds only; a release build takes the empty inline versions in the header. attach has to
 * run first, as both checks pass silently while no extension is held.
 */
#include "clap/ClapThreadCheck.h"

#ifndef NDEBUG
#include <cassert>
#include <cstdio>

namespace clapadapter
{
namespace
{
void stopAt (const char* call, const char* thread)
{
    std::fprintf (stderr, "Orrinth.clap: %s called off the %s thread\n", call, thread);
    assert (false && "a CLAP call on the wrong thread");
}
} // namespace

void ThreadCheck::attach (const clap_host_t* h)
{
    host = h;
    check = h != nullptr && h->get_extension != nullptr
                ? static_cast<const clap_host_thread_check_t*> (h->get_extension (h, CLAP_EXT_THREAD_CHECK))
                : nullptr;
    // An extension lacking either function counts as none, so each check can test the one pointer
    // and call its function directly.
    if (check != nullptr && (check->is_main_thread == nullptr || check->is_audio_thread == nullptr))
        check = nullptr;
}

void ThreadCheck::onMainThread (const char* call) const
{
    if (check != nullptr && ! check->is_main_thread (host))
        stopAt (call, "main");
}

void ThreadCheck::onAudioThread (const char* call) const
{
    if (check != nullptr && ! check->is_audio_thread (host))
        stopAt (call, "audio");
}
} // namespace clapadapter
#endif
