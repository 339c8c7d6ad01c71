// The libFuzzer program of one entry, picked when it is built (ORRINTH_FUZZ_TARGET, see
// fuzz/CMakeLists.txt). One processor serves every input of the process; the entry resets it.
#include "FuzzEntries.h"

#include "plugin/PluginProcessor.h"

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t*, std::size_t);

namespace
{
OrrinthProcessor* processor = nullptr;
const fuzzing::Entry* entry = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::startFuzzProcess();
    entry = fuzzing::findEntry (ORRINTH_FUZZ_TARGET);
    processor = new OrrinthProcessor(); // kept until the process ends
    return entry != nullptr ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    entry->exercise (*processor, data, size);
    return 0;
}
