// The drive stage's undriven road taken straight from its rings gives, sample for sample, what
// its whole pass gives, and leaves the stage as the whole pass would: a drive switched on after
// it shapes exactly as after the whole pass. Through the real stage, its sums filled as hits fill them.
#include "engine/SlotDriveStage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
struct Step { int n; float drive, clip; bool sounds; };

// The outputs of a run of blocks, taken through process alone (whole) or through delayInto
// wherever plainAhead allows it (split), stereo or mono.
std::vector<float> run (const std::vector<Step>& steps, bool stereo, bool split, int* plainSteps = nullptr)
{
    constexpr double rate = 48000.0;
    constexpr float driveGain = 0.8f;
    SlotDriveStage stage;
    SlotSum sum;
    std::mt19937 noise (7);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f), level (0.1f, 0.9f);
    std::vector<float> out;
    for (const auto& s : steps)
    {
        sum.clear (s.n);
        if (s.sounds)
            for (int j = 0; j < s.n; ++j)
                stereo ? sum.add (j, sample (noise), sample (noise), level (noise)) : sum.add (j, sample (noise), level (noise));
        stage.aim (s.drive, s.clip, rate);
        std::vector<float> left ((size_t) s.n, 0.0f), right ((size_t) s.n, 0.0f);
        if (split && stage.plainAhead (driveGain, rate))
        {
            if (plainSteps != nullptr)
                ++*plainSteps;
            if (stereo)
                stage.delayInto<true> (sum, s.n, rate, [&] (int j, float l, float r) { left[(size_t) j] += l; right[(size_t) j] += r; });
            else
                stage.delayInto<false> (sum, s.n, rate, [&] (int j, float m) { left[(size_t) j] += m; });
        }
        else
        {
            stage.process (sum, stereo, s.n, s.drive, s.clip, driveGain, rate);
            for (int j = 0; j < s.n; ++j)
            {
                left[(size_t) j] += sum.left[(size_t) j];
                right[(size_t) j] += stereo ? sum.right[(size_t) j] : 0.0f;
            }
        }
        out.insert (out.end(), left.begin(), left.end());
        out.insert (out.end(), right.begin(), right.end());
    }
    return out;
}
} // namespace

TEST (SlotDriveStage, TheUndrivenRoadFromTheRingsIsBitForBitTheWholePass)
{
    // Short and long blocks, silence, drive and clip switched on mid-sound and off again, and
    // a switch-on right after silence (taken at once).
    const std::vector<Step> steps {
        { 64, 0, 0, true },  { 37, 0, 0, true },   { 1024, 0, 0, true }, { 5, 0, 0, true },     { 512, 60, 0, true },
        { 512, 60, 0, true }, { 512, 0, 0, true }, { 512, 0, 0, true },  { 300, 0, 40, true },  { 512, 0, 0, true },
        { 1024, 0, 0, false }, { 512, 0, 0, false }, { 64, 100, 100, true }, { 512, 0, 0, true }, { 700, 0, 0, true } };
    for (const bool stereo : { true, false })
    {
        SCOPED_TRACE (stereo ? "stereo" : "mono");
        int plainSteps = 0;
        const auto whole = run (steps, stereo, false), split = run (steps, stereo, true, &plainSteps);
        EXPECT_GE (plainSteps, 8); // every undriven block after a glide has settled
        ASSERT_EQ (whole.size(), split.size());
        int differing = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            differing += std::memcmp (&whole[i], &split[i], sizeof (float)) != 0;
        EXPECT_EQ (differing, 0);
        EXPECT_NE (whole, std::vector<float> (whole.size(), 0.0f));
    }
}
