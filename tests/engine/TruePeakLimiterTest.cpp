#include "TestAudio.h"
#include "engine/TruePeakLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// The master's true-peak limiter: what leaves it never reads above the ceiling on a true-peak
// meter, what was already under passes bit for bit (only later), and the result is the same
// however the audio is cut into blocks.

namespace
{
constexpr double rate = 44100.0;
constexpr double twoPi = 6.283185307179586;

float dB (float gain) { return juce::Decibels::gainToDecibels (gain, -200.0f); }

float truePeakDb (const juce::AudioBuffer<float>& b)
{
    return dB (TruePeakEstimator::peakOf (b.getArrayOfReadPointers(), b.getNumChannels(), b.getNumSamples()));
}

juce::AudioBuffer<float> stereo (int numSamples, const std::function<double (int channel, int i)>& f)
{
    juce::AudioBuffer<float> b (2, numSamples);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (c, i, (float) f (c, i));
    return b;
}

// Scaled so its highest sample reads `peakDb` dBFS.
juce::AudioBuffer<float> atSamplePeak (juce::AudioBuffer<float> b, float peakDb)
{
    b.applyGain (juce::Decibels::decibelsToGain (peakDb) / b.getMagnitude (0, b.getNumSamples()));
    return b;
}

// Three layers as a producer stacks them: a full kick, an 808 under it and a click on top,
// the click a little wider on the left.
juce::AudioBuffer<float> kickStack (float samplePeakDb)
{
    const auto kick = testaudio::fullKick (55.0, 0.8f);
    const auto sub = testaudio::sub808 (45.0, 0.7f);
    const auto click = testaudio::clickBurst (0.6f);
    auto stack = stereo (sub.getNumSamples(), [&] (int c, int i)
    {
        auto v = (double) sub.getSample (0, i);
        if (i < kick.getNumSamples())
            v += kick.getSample (0, i);
        if (i < click.getNumSamples())
            v += click.getSample (0, i) * (c == 0 ? 1.0 : 0.8);
        return v;
    });
    return atSamplePeak (std::move (stack), samplePeakDb);
}

// Through a fresh limiter in blocks of `blockSize`, with a look-ahead of silence after it so
// the last input sample comes out; the first lookAhead samples of the result are the delay.
juce::AudioBuffer<float> limited (const juce::AudioBuffer<float>& in, int blockSize, TruePeakLimiter& limiter)
{
    juce::AudioBuffer<float> out (in.getNumChannels(), in.getNumSamples() + TruePeakLimiter::lookAhead);
    out.clear();
    for (int c = 0; c < in.getNumChannels(); ++c)
        out.copyFrom (c, 0, in, c, 0, in.getNumSamples());
    for (int start = 0; start < out.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin (blockSize, out.getNumSamples() - start);
        float* channels[] = { out.getWritePointer (0, start), out.getWritePointer (juce::jmin (1, out.getNumChannels() - 1), start) };
        limiter.process (channels, out.getNumChannels(), n);
    }
    return out;
}

juce::AudioBuffer<float> limited (const juce::AudioBuffer<float>& in, int blockSize = 512)
{
    TruePeakLimiter limiter;
    limiter.prepare (rate, in.getNumChannels());
    return limited (in, blockSize, limiter);
}

bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int offsetInB = 0)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (std::memcmp (a.getReadPointer (c, i), b.getReadPointer (c, i + offsetInB), sizeof (float)) != 0)
                return false;
    return true;
}
} // namespace

TEST (TruePeakLimiter, NothingLeavesAboveTheCeilingOnATruePeakMeter)
{
    const auto sine = [] (double hz, float peakDb, double phase)
    {
        const auto level = juce::Decibels::decibelsToGain ((double) peakDb);
        return stereo (22050, [=] (int c, int i) { return level * std::sin (twoPi * hz * i / rate + phase + c * 0.3); });
    };
    struct Case
    {
        const char* what;
        juce::AudioBuffer<float> in;
    };
    Case cases[] = {
        { "a 20 kHz sine at +6 dBFS", sine (20000.0, 6.0f, 0.1) },
        { "a 21.5 kHz sine at +6 dBFS", sine (21500.0, 6.0f, 0.0) },
        // A quarter of the rate, sampled 45 degrees off its crests: every sample 3 dB under them.
        { "an 11025 Hz sine at +6 dBFS between its samples", sine (11025.0, 6.0f, twoPi / 8.0) },
        { "three kick layers at +3.3 dBFS", kickStack (3.3f) },
        { "a full-scale 1 kHz square", stereo (22050, [] (int, int i) { return (i / 22) % 2 == 0 ? 1.0 : -1.0; }) },
        { "impulses at +6 dBFS, lone and in opposite pairs", stereo (22050, [] (int c, int i)
          {
              if (i % 2000 == 100)
                  return c == 0 ? 2.0 : -2.0;
              if (i % 2000 == 1100 || i % 2000 == 1101)
                  return i % 2 == 0 ? 2.0 : -2.0;
              return 0.0;
          }) },
    };
    for (const auto ceilingDb : { TruePeakLimiter::defaultCeilingDb, -6.0f })
        for (const auto& c : cases)
        {
            TruePeakLimiter limiter;
            limiter.prepare (rate, 2);
            limiter.setCeilingDb (ceilingDb);
            const auto out = limited (c.in, 512, limiter);
            const auto peakOut = truePeakDb (out);
            std::printf ("  %-50s ceiling %5.1f  in %+6.2f dBTP  out %+8.4f dBTP  reduction %5.2f dB\n", c.what,
                         (double) ceilingDb, (double) truePeakDb (c.in), (double) peakOut, (double) limiter.takeReductionDb());
            EXPECT_LE (peakOut, ceilingDb) << c.what;
            EXPECT_GT (peakOut, ceilingDb - 1.0f) << c.what << ": held down more than its peaks need";
        }
}

TEST (TruePeakLimiter, UnderTheCeilingItIsAPureDelayBitForBit)
{
    // A kick whose true peak is just under the ceiling, and one far over it with the stage off.
    auto kick = kickStack (0.0f);
    kick.applyGain (juce::Decibels::decibelsToGain (TruePeakLimiter::defaultCeilingDb - 0.01f - truePeakDb (kick)));
    const auto loud = kickStack (6.0f);
    for (const auto on : { true, false })
    {
        const auto& in = on ? kick : loud;
        TruePeakLimiter limiter;
        limiter.prepare (rate, 2);
        limiter.setEnabled (on);
        const auto out = limited (in, 512, limiter);
        EXPECT_TRUE (sameBits (in, out, TruePeakLimiter::lookAhead)) << (on ? "under the ceiling" : "switched off");
        EXPECT_EQ (limiter.takeReductionDb(), 0.0f);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < TruePeakLimiter::lookAhead; ++i)
                ASSERT_EQ (out.getSample (c, i), 0.0f) << "the look-ahead starts as silence";
    }
    EXPECT_EQ (TruePeakLimiter::latencySamples(), 64);
}

TEST (TruePeakLimiter, TheResultDoesNotDependOnTheBlockSize)
{
    // A loud kick, the same 12 dB down once the gain is back at one, and the loud one again:
    // blocks that may skip measuring and blocks that must not, cut differently at every size.
    const auto loud = kickStack (3.3f), quiet = kickStack (-9.0f);
    juce::AudioBuffer<float> in (2, loud.getNumSamples() * 3);
    for (int c = 0; c < 2; ++c)
        for (int part = 0; part < 3; ++part)
            in.copyFrom (c, part * loud.getNumSamples(), part == 1 ? quiet : loud, c, 0, loud.getNumSamples());
    const auto reference = limited (in, 4096);
    for (const auto blockSize : { 1, 64, 512, 4096, 333 })
        EXPECT_TRUE (sameBits (reference, limited (in, blockSize))) << "blocks of " << blockSize;
}

TEST (TruePeakLimiter, SilenceAndDirectCurrentStayFiniteAndSettleAtTheCeiling)
{
    const auto ceiling = juce::Decibels::decibelsToGain (TruePeakLimiter::defaultCeilingDb);
    for (const auto level : { 0.0, 0.5, -2.0 })
    {
        const auto out = limited (stereo (8192, [=] (int, int) { return level; }));
        const auto expected = std::abs (level) > ceiling ? std::copysign ((double) ceiling, level) : level;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (out.getSample (c, i))) << level;
        EXPECT_NEAR (out.getSample (0, 8000), expected, 0.0015) << level << ": within the 0.01 dB the stage aims under";
        EXPECT_LE (std::abs (out.getSample (1, 8000)), ceiling) << level;
    }
}

TEST (TruePeakLimiter, TheMeterReadsTheDeepestReductionOnceAndTheGainMovesSmoothly)
{
    const auto in = kickStack (3.3f);
    TruePeakLimiter limiter;
    limiter.prepare (rate, 2);
    limited (in, 512, limiter);
    const auto needed = truePeakDb (in) - TruePeakLimiter::defaultCeilingDb;
    EXPECT_NEAR (limiter.reductionDb(), needed, 0.1f);
    EXPECT_NEAR (limiter.takeReductionDb(), needed, 0.1f);
    EXPECT_EQ (limiter.takeReductionDb(), 0.0f) << "taken, the figure starts again";

    // The gain applied, sample by sample, where the input is loud enough to read it: never a
    // jump (a click), at most a small step each sample; also when the stage is switched off in
    // the middle of a reduction and on again over a loud stretch.
    const auto loud = kickStack (9.0f);
    for (const auto switching : { false, true })
    {
        const auto& source = switching ? loud : in;
        TruePeakLimiter stage;
        stage.prepare (rate, 2);
        juce::AudioBuffer<float> played (2, source.getNumSamples() + TruePeakLimiter::lookAhead);
        played.clear();
        for (int c = 0; c < 2; ++c)
            played.copyFrom (c, 0, source, c, 0, source.getNumSamples());
        for (int b = 0; b * 512 < played.getNumSamples(); ++b)
        {
            if (switching)
                stage.setEnabled (b < 2 || b >= 8);
            float* channels[] = { played.getWritePointer (0, b * 512), played.getWritePointer (1, b * 512) };
            stage.process (channels, 2, juce::jmin (512, played.getNumSamples() - b * 512));
        }
        float largestStep = 0.0f;
        for (int i = 1; i < source.getNumSamples(); ++i)
        {
            const auto x0 = source.getSample (0, i - 1), x1 = source.getSample (0, i);
            if (std::abs (x0) < 0.05f || std::abs (x1) < 0.05f)
                continue;
            const auto g0 = played.getSample (0, i - 1 + TruePeakLimiter::lookAhead) / x0;
            const auto g1 = played.getSample (0, i + TruePeakLimiter::lookAhead) / x1;
            largestStep = std::max (largestStep, std::abs (g1 - g0));
        }
        std::printf ("  largest gain step in a sample%s: %.5f\n", switching ? " (switched off and on)" : "", (double) largestStep);
        EXPECT_LT (largestStep, 0.02f) << (switching ? "switched off and on" : "on");
    }
}

TEST (TruePeakEstimator, SkippingSamplesLeavesItAsMeasuringThemWould)
{
    // What the limiter relies on when it skips measuring a quiet block: the next readings are
    // the ones measuring every sample would have given.
    const auto in = kickStack (3.3f);
    const auto* x = in.getReadPointer (0, 500);
    for (const auto skipped : { 1, 5, 12, 13, 100 })
    {
        TruePeakEstimator measured, skipping;
        for (int i = 0; i < skipped; ++i)
            measured.push (x[i]);
        skipping.skip (x, skipped);
        for (int i = skipped; i < skipped + 40; ++i)
            ASSERT_EQ (measured.push (x[i]), skipping.push (x[i])) << skipped << " skipped, sample " << i;
    }
}
