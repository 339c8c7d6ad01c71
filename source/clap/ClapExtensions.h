#pragma once

namespace clapadapter
{
// Any thread: the extension table of the given id (audio-ports, note-ports, params, state,
// latency, timer-support, gui), or null for one the instrument does not offer.
const void* extensionNamed (const char* id);
} // namespace clapadapter
