/*
 * Runs the detector over synthetic drum recordings whose kick positions are known and checks how
 * many hits it finds, where and how loud. The parameterised test builds a recording, passes it
 * through an audio file, detects and scores it. The later tests lay kicks at exact samples with
 * kickAt and mostly go through hitsIn, which uses default settings and learns nothing. The last
 * test drives TriggerDetector itself: prepare comes first, and hits have to be heard before a
 * template can be learned.
 */
#include "TestAudio.h"
#include "TriggerRecordings.h"

#include "trigger/RecordingTrigger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using triggerrecordings::Knob;

// The recording written and read back through the real codec of the file's extension.
juce::AudioBuffer<float> throughCodec (const juce::AudioBuffer<float>& audio, const juce::String& extension)
{
    // Locals are destroyed in reverse order, so the reader lets go of the file before the folder
    // object's destructor runs.
    testaudio::TempFolder folder;
    const auto file = folder.file ("recording." + extension);
    EXPECT_TRUE (testaudio::writeAudioFile (file, audio, 44100.0, 24));
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    juce::AudioBuffer<float> back ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&back, 0, back.getNumSamples(), 0, true, true);
    return back;
}

struct Case
{
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    Knob knob;
    const char* codec;
    bool learn;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failure would print the raw bytes of the struct.
void PrintTo (const Case& c, std::ostream* os) { *os << c.name; }

class TriggerAccuracy : public testing::TestWithParam<Case>
{
};

Knob knob (double hz, float bleedDb, float noiseDb, unsigned seed)
{
    Knob k;
    k.kickHz = hz;
    k.bleedDb = bleedDb;
    k.noiseDb = noiseDb;
    k.seed = seed;
    return k;
}

Knob alone (double hz, float noiseDb, unsigned seed)
{
    auto k = knob (hz, -10.0f, noiseDb, seed);
    k.snare = k.hats = false;
    return k;
}

// A hat struck 4.5 ms before every kick, as loud as the kick: its burst is over before the kick
// starts, and nothing learned says which of the two is the kick.
Knob hatBefore (float hatDb, unsigned seed)
{
    auto k = alone (55.0, -60.0f, seed);
    k.hatBeforeDb = hatDb;
    return k;
}

const Case accuracyCases[] = {
    { "aloneThresholdOnly", alone (55.0, -130.0f, 1), "wav", false },
    { "aloneNoisyThresholdOnly", alone (48.0, -50.0f, 2), "flac", false },
    { "bleed55Hz", knob (55.0, -10.0f, -60.0f, 3), "wav", true },
    { "bleed45HzFlac", knob (45.0, -10.0f, -60.0f, 4), "flac", true },
    { "bleed62Hz", knob (62.0, -10.0f, -60.0f, 5), "wav", true },
    { "bleedNoisy", knob (55.0, -10.0f, -45.0f, 6), "flac", true },
    { "loudHatJustBeforeEachKick", hatBefore (0.0f, 8), "wav", false },
    { "loudHatJustBeforeEachKickLearned", hatBefore (0.0f, 9), "flac", true },
};
} // namespace

TEST_P (TriggerAccuracy, EveryKickOnceOnItsOnsetAndInItsOrderOfLoudness)
{
    const auto& c = GetParam();
    const auto r = triggerrecordings::build (c.knob);
    const auto audio = throughCodec (r.audio, c.codec);
    const auto result = recordingtrigger::detect (audio, 44100.0, {}, c.learn);
    const auto s = triggerrecordings::score (r, result.hits, 44100.0);

    // Every kick, even one whose start a hat's ring covers, on its sample or within half a
    // millisecond of it.
    EXPECT_EQ (s.missed, 0);
    EXPECT_EQ (s.falseHits, 0);
    EXPECT_LE (s.medianMs, 0.1);
    EXPECT_LE (s.worstMs, 0.5);
    EXPECT_GE (s.rankCorrelation, 0.95);
    EXPECT_LE (result.latency, (int) (0.005 * 44100.0));
}

INSTANTIATE_TEST_SUITE_P (Recordings, TriggerAccuracy, testing::ValuesIn (accuracyCases),
                          [] (const testing::TestParamInfo<Case>& p) { return std::string (p.param.name); });

TEST (TriggerDetector, LearnedKickTellsTheKicksFromTheSnaresOfAFullMix)
{
    for (const auto seed : { 7u, 31u, 32u, 33u })
    {
        SCOPED_TRACE (seed);
        // The bleed is 10 dB above that of the accuracy cases, and this test asks for a score of
        // 0.95 where those allow no missed or false hit.
        auto k = knob (55.0, 0.0f, -60.0f, seed);
        k.spreadDb = 12.0f;
        const auto r = triggerrecordings::build (k);
        const auto audio = throughCodec (r.audio, "wav");
        const auto learned = recordingtrigger::detect (audio, 44100.0, {}, true);
        const auto s = triggerrecordings::score (r, learned.hits, 44100.0);
        EXPECT_GT (learned.learned.length, 0);
        EXPECT_GE (s.f, 0.95);
    }
}

namespace
{
std::vector<TriggerHit> hitsIn (const juce::AudioBuffer<float>& audio, int blockSize = 512)
{
    return recordingtrigger::detect (audio, 44100.0, {}, false, blockSize).hits;
}

// Kicks are added, so close ones overlap and sum. What runs past length is cut: length 12 leaves
// just the first 12 samples of a kick. The fade covers the last 1323 samples, 30 ms at 44.1 kHz,
// and needs a kick at least that long.
juce::AudioBuffer<float> kickAt (std::initializer_list<int> positions, int length, float level = 0.5f)
{
    auto kick = testaudio::fullKick (55.0, level);
    kick.applyGainRamp (kick.getNumSamples() - 1323, 1323, 1.0f, 0.0f); // dies away, not cut off
    juce::AudioBuffer<float> b (1, length);
    b.clear();
    for (auto at : positions)
        b.addFrom (0, at, kick, 0, 0, std::min (kick.getNumSamples(), length - at));
    return b;
}
} // namespace

TEST (TriggerDetector, BadInputGivesNoHitOrTheHitOnce)
{
    struct Bad
    {
        const char* name;
        juce::AudioBuffer<float> audio;
        size_t hits;
    };
    std::vector<Bad> cases;

    juce::AudioBuffer<float> silence (2, 44100);
    silence.clear();
    cases.push_back ({ "silence", silence, 0 });

    juce::AudioBuffer<float> dc (1, 44100);
    for (int i = 0; i < dc.getNumSamples(); ++i)
        dc.setSample (0, i, 0.4f);
    cases.push_back ({ "offset alone", dc, 0 });

    // The offset lies under the whole buffer, also before the kick, so the input starts with a
    // step of 0.3 that must not count as a hit.
    auto kickOnDc = kickAt ({ 10000 }, 44100);
    for (int i = 0; i < kickOnDc.getNumSamples(); ++i)
        kickOnDc.getWritePointer (0)[i] += 0.3f;
    cases.push_back ({ "kick on an offset", kickOnDc, 1 });

    auto clipped = kickAt ({ 10000, 30000 }, 44100, 4.0f);
    for (int i = 0; i < clipped.getNumSamples(); ++i)
        clipped.getWritePointer (0)[i] = juce::jlimit (-1.0f, 1.0f, clipped.getSample (0, i));
    cases.push_back ({ "clipped", clipped, 2 });

    cases.push_back ({ "very short", kickAt ({ 0 }, 12), 0 });
    cases.push_back ({ "empty", juce::AudioBuffer<float> (1, 0), 0 });

    // The NaN comes 5000 samples before the kick: if it stayed in a running filter or level, the
    // hit at 10000 would be lost. The infinities follow 10000 samples after the onset and must not
    // add a second hit.
    auto broken = kickAt ({ 10000 }, 44100);
    broken.setSample (0, 5000, std::numeric_limits<float>::quiet_NaN());
    broken.setSample (0, 20000, std::numeric_limits<float>::infinity());
    broken.setSample (0, 20001, -std::numeric_limits<float>::infinity());
    cases.push_back ({ "NaN and infinities", broken, 1 });

    // The second hit 20 ms after the first, inside the retrigger time.
    cases.push_back ({ "hits closer than the retrigger time", kickAt ({ 10000, 10882 }, 44100), 1 });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto hits = hitsIn (c.audio);
        EXPECT_EQ (hits.size(), c.hits);
        // The break ends the loop after the first hit: cases without hits skip these checks, and
        // the second clipped kick at 30000 is counted above but its position is not compared.
        for (const auto& h : hits)
        {
            EXPECT_TRUE (std::isfinite (h.velocity));
            EXPECT_GE (h.velocity, 0.0f);
            EXPECT_LE (h.velocity, 1.0f);
            EXPECT_LE (std::abs (h.onset - 10000), 2) << "only the first hit of each case lies at 10000";
            break;
        }
    }
}

TEST (TriggerDetector, AHatRingingOverTheKicksStartDoesNotMoveItsOnset)
{
    // A loud hat struck a little before the kick (up to 4.5 ms) holds the wide signal up over the
    // kick's start.
    for (const auto lead : { 30, 60, 120, 198 })
    {
        SCOPED_TRACE (lead);
        auto audio = kickAt ({ 10000 }, 30000, 0.4f);
        const auto hat = testaudio::closedHat (0.15f);
        audio.addFrom (0, 10000 - lead, hat, 0, 0, hat.getNumSamples());
        const auto hits = hitsIn (audio);
        ASSERT_EQ (hits.size(), 1u);
        // 0.0005 * 44100 is 22.05, cast to 22, so even with the hat just 30 samples ahead, an
        // onset placed on the hat would fail.
        EXPECT_LE (std::abs (hits[0].onset - 10000), (int) (0.0005 * 44100.0));
    }
}

TEST (TriggerDetector, SameHitsWhateverTheBlocksAndChannels)
{
    const auto mono = kickAt ({ 5000, 20000, 33000 }, 44100);
    juce::AudioBuffer<float> stereo (2, mono.getNumSamples());
    stereo.copyFrom (0, 0, mono, 0, 0, mono.getNumSamples());
    stereo.copyFrom (1, 0, mono, 0, 0, mono.getNumSamples());

    const auto reference = hitsIn (mono, 512);
    ASSERT_EQ (reference.size(), 3u);
    // Blocks of 1 and 37 split each kick at different places, and 4096 is run on two equal
    // channels; the state kept between blocks has to give what blocks of 512 gave.
    for (const auto& [audio, block] : std::vector<std::pair<const juce::AudioBuffer<float>*, int>> { { &mono, 1 }, { &mono, 37 }, { &stereo, 4096 } })
    {
        const auto hits = hitsIn (*audio, block);
        ASSERT_EQ (hits.size(), reference.size());
        for (size_t i = 0; i < hits.size(); ++i)
        {
            EXPECT_EQ (hits[i].onset, reference[i].onset);
            EXPECT_FLOAT_EQ (hits[i].velocity, reference[i].velocity);
        }
    }
}

TEST (TriggerDetector, VelocityFollowsTheLevelAsTheDynamicsAsk)
{
    const auto soft = kickAt ({ 10000 }, 30000, 0.1f);
    // With dynamics 0 the soft kick still gets velocity 1. With dynamics 1 the level counts, but a
    // kick at 0.1 falls below the minimum of 0.9 and is raised to it.
    for (const auto& [dynamics, minimum, expected] : { std::tuple { 0.0f, 0.05f, 1.0f }, std::tuple { 1.0f, 0.9f, 0.9f } })
    {
        TriggerSettings s;
        s.dynamics = dynamics;
        s.minVelocity = minimum;
        const auto hits = recordingtrigger::detect (soft, 44100.0, s, false).hits;
        ASSERT_EQ (hits.size(), 1u);
        EXPECT_FLOAT_EQ (hits[0].velocity, expected);
    }
    const auto loud = hitsIn (kickAt ({ 10000 }, 30000, 0.8f));
    const auto quiet = hitsIn (soft);
    ASSERT_EQ (loud.size(), 1u);
    ASSERT_EQ (quiet.size(), 1u);
    EXPECT_GT (loud[0].velocity, quiet[0].velocity + 0.2f);
}

TEST (TriggerDetector, LearnTakesTheTemplateFromTheClearHits)
{
    const auto audio = kickAt ({ 5000, 20000, 33000 }, 44100);
    TriggerDetector d;
    d.prepare (44100.0);
    d.setSettings ({});
    // No audio has been processed yet, so there is no hit to learn from and the template is empty.
    EXPECT_EQ (d.learnFromRecentHits().length, 0);
    TriggerHit hits[8];
    const float* channels[] = { audio.getReadPointer (0) };
    EXPECT_EQ (d.process (channels, 1, audio.getNumSamples(), hits, 8), 3);
    const auto learned = d.learnFromRecentHits();
    EXPECT_EQ (learned.length, d.getWindowLength());
    d.setTemplate (learned);
    // The reset comes after learning and setTemplate: the same audio then starts afresh and gives
    // three hits again, and the high match shows that the template outlives the reset.
    d.reset();
    EXPECT_EQ (d.process (channels, 1, audio.getNumSamples(), hits, 8), 3);
    EXPECT_GT (hits[0].match, 0.99f);

    // A template of another rate is not used.
    d.prepare (48000.0);
    EXPECT_EQ (d.getTemplate().length, 0);
}
