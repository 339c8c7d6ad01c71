#include "engine/SlotDriveStage.h"

#include "engine/FXGlide.h"

#include <algorithm>

namespace
{
constexpr int mask = SlotDriveStage::ringSize - 1;
constexpr int span = 256; // samples a stretch is taken in at most

// The drive and clip stages alone, at the settings given.
SlotFX curveAt (float drive, float clip, float driveGain, double sampleRate) noexcept
{
    SlotFX fx;
    fx.prepare (SlotFX::Settings { 0.0f, 20000.0f, 0.0f, 0.0f, 0.0f, drive, clip }, sampleRate, driveGain);
    return fx;
}

bool shapes (const SlotFX& fx) noexcept { return fx.driveOn || fx.clipOn; }
} // namespace

// The delayed inputs come from the ring as far as it reaches into the run, then from the run itself.
void SlotDriveStage::delayRun (std::array<float, ringSize>& ring, const float* in, int m, float* late) const noexcept
{
    const auto fromRing = std::min (m, latency);
    for (int j = 0; j < fromRing; ++j)
        late[j] = ring[(size_t) ((pos - latency + j) & mask)];
    std::copy (in, in + (m - fromRing), late + fromRing);
    store (ring, in, m);
}

void SlotDriveStage::advance (const float* const* channels, int count, int m) noexcept
{
    int lastSound = -1;
    for (int c = 0; c < count; ++c)
        for (int j = m - 1; j > lastSound; --j)
            if (channels[c][j] != 0.0f)
            {
                lastSound = j;
                break;
            }
    silentRun = std::min (lastSound < 0 ? silentRun + m : m - 1 - lastSound, (int) CleanShaper::memorySamples);
    pos = (pos + m) & mask;
}

void SlotDriveStage::aim (float driveTarget, float clipTarget, double sampleRate) noexcept
{
    // After silence nothing sounds that a jump could step: the settings are taken at once.
    const bool still = quiet();
    drive.moveTo (driveTarget, sampleRate, still);
    clip.moveTo (clipTarget, sampleRate, still);
}

bool SlotDriveStage::plainAhead (float driveGain, double sampleRate) const noexcept
{
    return ! shaping && ! drive.moving() && ! clip.moving() && ! shapes (curveAt (drive.current, clip.current, driveGain, sampleRate));
}

void SlotDriveStage::process (SlotSum& sum, bool stereo, int n, float driveTarget, float clipTarget, float driveGain,
                              double sampleRate) noexcept
{
    aim (driveTarget, clipTarget, sampleRate);

    for (int at = 0; at < n;)
    {
        const bool moving = drive.moving() || clip.moving();
        const auto m = std::min (n - at, moving ? FXGlide::block : span);
        for (int j = 0; j < m && moving; ++j)
        {
            drive.next();
            clip.next();
        }
        const auto curve = curveAt (drive.current, clip.current, driveGain, sampleRate);
        const bool on = shapes (curve);
        if (on)
            lastOn = curve;
        road.moveTo (on ? 1.0f : 0.0f, sampleRate, quiet());

        // A shaper that starts hears the inputs it missed first, so its memory is as if it had
        // run all along.
        if (! shaping && (on || road.current > 0.0f))
        {
            float past[2][CleanShaper::memorySamples];
            for (int k = 0; k < CleanShaper::memorySamples; ++k)
            {
                const auto i = (size_t) ((pos - CleanShaper::memorySamples + k) & mask);
                past[0][k] = heldLeft[i];
                past[1][k] = heldRight[i];
            }
            shaperLeft.reset();
            shaperRight.reset();
            CleanShaper::process (shaperLeft, lastOn, past[0], CleanShaper::memorySamples);
            if (stereo)
                CleanShaper::process (shaperRight, lastOn, past[1], CleanShaper::memorySamples);
            shaping = true;
        }

        float* channels[] { sum.left.data() + at, sum.right.data() + at };
        const auto* level = sum.level.data() + at;
        const int count = stereo ? 2 : 1;
        float late[2][span], lateLevel[span];
        delayRun (heldLeft, channels[0], m, late[0]);
        if (stereo)
            delayRun (heldRight, channels[1], m, late[1]); // a mono slot leaves its right ring be
        delayRun (heldLevel, level, m, lateLevel);
        advance (channels, count, m);

        if (! shaping)
        {
            for (int c = 0; c < count; ++c)
                for (int j = 0; j < m; ++j)
                    channels[c][j] = late[c][j] * lateLevel[j];
        }
        else
        {
            CleanShaper::process (shaperLeft, on ? curve : lastOn, channels[0], m);
            if (stereo)
                CleanShaper::process (shaperRight, on ? curve : lastOn, channels[1], m);
            for (int j = 0; j < m; ++j)
            {
                const auto g = road.next();
                for (int c = 0; c < count; ++c)
                {
                    auto& v = channels[c][j];
                    v = (g == 1.0f ? v : (g == 0.0f ? late[c][j] : late[c][j] + g * (v - late[c][j]))) * lateLevel[j];
                }
            }
            // Once the shaped road has faded out, the shaper rests until the next curve is on.
            shaping = on || road.current > 0.0f;
        }
        at += m;
    }
}
