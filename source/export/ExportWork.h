#pragma once

#include <functional>

// An export's takes shared among a few threads of its own: the renders are independent, and
// the writes go to files of their own. Any thread but the audio thread.
namespace exportwork
{
// Calls `take (k)` once for each k in 0..count-1, on up to four threads (fewer on a small
// machine), each taking the next k as it finishes one, and returns when all are done. Once
// `stop()` holds or a take returns false, no further take starts.
void forEachTake (int count, const std::function<bool()>& stop, const std::function<bool (int)>& take);
} // namespace exportwork
