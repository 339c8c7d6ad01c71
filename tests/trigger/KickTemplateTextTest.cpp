/*
 * Learns a kick from a synthetic recording with the real detector, writes it as one line of text
 * and reads it back, expecting equal samples. The damage test splits such a line at its spaces,
 * spoils a part or the samples behind it, and expects each result to read as length 0.
 */
#include "TestAudio.h"

#include "trigger/KickTemplateText.h"
#include "trigger/RecordingTrigger.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
KickTemplate learnedKick()
{
    auto kick = testaudio::fullKick (55.0, 0.5f);
    juce::AudioBuffer<float> audio (1, 44100);
    audio.clear();
    // A kick may run past the end of the buffer, so its length is capped: from 33000 at most 11100
    // samples fit.
    for (const auto at : { 5000, 20000, 33000 })
        audio.addFrom (0, at, kick, 0, 0, std::min (kick.getNumSamples(), audio.getNumSamples() - at));
    return recordingtrigger::detect (audio, 44100.0, {}, true).learned;
}
} // namespace

TEST (KickTemplateText, ALearnedKickReadsBackExactly)
{
    const auto learned = learnedKick();
    ASSERT_GT (learned.length, 0);
    const auto line = kicktemplatetext::write (learned);
    EXPECT_LT (line.length(), 1000);
    const auto back = kicktemplatetext::read (line);
    EXPECT_EQ (back.length, learned.length);
    EXPECT_EQ (back.sampleRate, learned.sampleRate);
    EXPECT_EQ (back.samples, learned.samples);
    EXPECT_TRUE (kicktemplatetext::write ({}).isEmpty());
}

TEST (KickTemplateText, ADamagedLineGivesNothingLearned)
{
    const auto line = kicktemplatetext::write (learnedKick());
    const auto parts = juce::StringArray::fromTokens (line, " ", {});
    ASSERT_EQ (parts.size(), 3);

    // Length and rate stay good in both templates here, so just the sample values can make them
    // unreadable.
    KickTemplate louder = learnedKick();
    for (auto& v : louder.samples)
        v *= 2.0f;
    KickTemplate broken = learnedKick();
    broken.samples[3] = std::numeric_limits<float>::quiet_NaN();

    const juce::String damaged[] = {
        "",
        "garbage",
        parts[0] + " " + parts[1],
        "0 " + parts[1] + " " + parts[2],
        "1e9 " + parts[1] + " " + parts[2],
        parts[0] + " 5000 " + parts[2],
        parts[0] + " -3 " + parts[2],
        parts[0] + " 100 " + parts[2],
        parts[0] + " " + parts[1] + " " + parts[2].dropLastCharacters (8),
        parts[0] + " " + parts[1] + " !!" + parts[2],
        kicktemplatetext::write (louder),
        kicktemplatetext::write (broken),
    };
    for (const auto& d : damaged)
    {
        SCOPED_TRACE (d.substring (0, 40).toStdString());
        EXPECT_EQ (kicktemplatetext::read (d).length, 0);
    }
}
