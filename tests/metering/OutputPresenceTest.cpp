#include "metering/OutputPresence.h"

#include <gtest/gtest.h>

// Whether the output runs, told by the blocks the audio thread stamps: within half a second of
// the last one, across the counter's wrap-around, and never before the first or after a stop.
TEST (OutputPresence, RunsWithinHalfASecondOfTheLastBlockOnly)
{
    constexpr juce::uint32 never = 0;
    const struct { const char* what; juce::uint32 block, now; bool stop, running; } cases[] {
        { "no block yet", never, 1000, false, false },
        { "a block just now", 1000, 1000, false, true },
        { "a block 499 ms ago", 1000, 1499, false, true },
        { "a block 500 ms ago", 1000, 1500, false, false },
        { "a block an hour ago", 1000, 3601000, false, false },
        { "a block before the counter wrapped", 0xffffff00u, 0x40u, false, true },
        { "a block, then the host let go", 1000, 1001, true, false },
    };
    for (const auto& c : cases)
    {
        OutputPresence presence;
        if (c.block != never)
            presence.blockRendered (c.block);
        if (c.stop)
            presence.stopped();
        EXPECT_EQ (presence.isRunning (c.now), c.running) << c.what;
    }

    OutputPresence presence;
    presence.blockRendered (1000);
    presence.stopped();
    presence.blockRendered (2000);
    EXPECT_TRUE (presence.isRunning (2001)) << "running again with the next block";

    EXPECT_TRUE (OutputPresence::silentText (true).contains ("Options > Audio/MIDI Settings"));
    EXPECT_TRUE (OutputPresence::silentText (false).contains ("host"));
}
