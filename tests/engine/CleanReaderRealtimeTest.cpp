#include "AudioThreadAudit.h"
#include "engine/CleanReader.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// The clean read on a thread of its own, as the audio thread would run it: a steady read (laid
// out on the way), a read whose speed slides at every sample, a slow one, reads past both ends of
// the sample and a reset, none allocating or locking. The readers are made beforehand, as a
// layer's are when it is prepared.
TEST (CleanReaderRealtime, ReadsWithoutAllocatingOrLocking)
{
    juce::AudioBuffer<float> sample (2, 20000);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < sample.getNumSamples(); ++i)
            sample.setSample (c, i, (float) ((i * (c + 3)) % 97) / 97.0f - 0.5f);
    std::vector<float> left (4096), right (4096);
    std::vector<double> speeds (4096);
    for (size_t k = 0; k < speeds.size(); ++k)
        speeds[k] = 4.0 - 3.5 * (double) k / (double) speeds.size();

    audit::Counts counts;
    float checksum = 0.0f;
    CleanReader reader;
    auto copy = reader;
    std::thread t ([&]
    {
        const audit::Scope scope;
        double position = -100.0;
        reader.read (sample, position, 1.4983, left.data(), right.data(), 4096);
        copy.read (sample, position, speeds.data(), left.data(), right.data(), 4096);
        copy.reset();
        position = 19000.25;
        copy.read (sample, position, 0.5, left.data(), right.data(), 4096);
        checksum = left[100] + right[4000];
        counts = scope.counts();
    });
    t.join();
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.lockCalls, 0);
    EXPECT_TRUE (std::isfinite (checksum));
}
