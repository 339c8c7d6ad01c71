// Ranking candidates by how they sum with a stack, on real files through the real codecs and
// the core's own renderer.
#include "CoreRig.h"
#include "TestAudio.h"
#include "browser/FileAnalyser.h"
#include "fit/StackFit.h"

#include <gtest/gtest.h>

namespace
{
juce::AudioBuffer<float> body (double hz, double seconds, float level, double dc = 0.0)
{
    return testaudio::kickBody (hz, seconds, level, dc);
}

juce::AudioBuffer<float> click (float level) { return testaudio::clickBurst (level); }

juce::AudioBuffer<float> scaled (juce::AudioBuffer<float> b, float gain)
{
    b.applyGain (gain);
    return b;
}

struct FitRig : CoreRig
{
    testaudio::TempFolder tmp;
    juce::AudioFormatManager formats;

    FitRig() { formats.registerBasicFormats(); }

    juce::File write (const juce::String& name, const juce::AudioBuffer<float>& audio)
    {
        const auto file = tmp.file (name);
        EXPECT_TRUE (testaudio::writeAudioFile (file, audio, 44100.0));
        return file;
    }
    void load (int slot, const juce::String& name, const juce::AudioBuffer<float>& audio)
    {
        EXPECT_TRUE (bank.loadSample (slot, write (name, audio)));
    }
    FitFeatures features (const juce::String& name, const juce::AudioBuffer<float>& audio)
    {
        const auto facts = FileAnalyser::analyse (write (name, audio), formats);
        EXPECT_TRUE (facts.fit.has_value()) << name;
        return facts.fit.value_or (FitFeatures {});
    }
    stackfit::StackPicture picture (int target, bool align = true, bool phase = true) const
    {
        return stackfit::picture (layers, minActiveSlots, target, std::nullopt, align, phase);
    }
};
} // namespace

// An upside-down copy of the stack's kick wipes out the sub as it stands; PHASE turns it over,
// and the score judges it as PHASE leaves it while the raw figure gives the warning.
TEST (StackFit, ACandidateThatCancelsBeforePhaseIsJudgedAfterItAndFlagged)
{
    FitRig rig;
    rig.load (0, "kick.wav", body (50.0, 0.6, 0.5f));
    const auto inverted = rig.features ("inverted.wav", scaled (body (50.0, 0.6, 0.5f), -1.0f));

    const auto fitted = stackfit::score (rig.picture (1), inverted);
    EXPECT_LT (fitted.rawLowEndDb, -10.0);
    EXPECT_GT (fitted.lowEndDb, 2.0) << "turned over, it adds to the sub";
    EXPECT_EQ (fitted.polarity, -1);
    EXPECT_TRUE (fitted.cancelsBeforePhase());

    const auto raw = stackfit::score (rig.picture (1, true, false), inverted);
    EXPECT_DOUBLE_EQ (raw.lowEndDb, raw.rawLowEndDb) << "PHASE off: heard as it is";
    EXPECT_LT (raw.total, fitted.total);
}

// A click alone lacks the sub: the gap line names it, and a sub-heavy kick outranks another
// click, by fit and by gap.
TEST (StackFit, AClickOnlyStackWantsASubFirst)
{
    FitRig rig;
    rig.load (0, "click.wav", click (0.6f));
    const auto p = rig.picture (1);
    const auto gap = stackfit::gap (p);
    ASSERT_TRUE (gap.band.has_value());
    EXPECT_EQ (*gap.band, FitFeatures::sub);
    EXPECT_EQ (gap.line, "sub thin below 120 Hz");

    const auto subKick = rig.features ("sub.wav", body (45.0, 0.8, 0.5f));
    const auto otherClick = rig.features ("click2.wav", click (0.5f));
    const std::vector<const FitFeatures*> candidates { &otherClick, nullptr, &subKick };
    for (const auto order : { stackfit::Order::fitsBest, stackfit::Order::fillsGap })
    {
        const auto ranked = stackfit::rank (p, candidates, order);
        ASSERT_EQ (ranked.size(), 3u);
        EXPECT_EQ (ranked[0].index, 2);
        EXPECT_EQ (ranked[1].index, 0);
        EXPECT_EQ (ranked[2].index, 1) << "not yet analysed: last";
    }
    EXPECT_GT (stackfit::score (p, otherClick).masking, stackfit::score (p, subKick).masking);
}

// Level plays no part: a copy 12 dB louder fits the same and is heard at the same loudness.
TEST (StackFit, ALouderCopyFitsTheSameAndIsMatchedToTheSameLevel)
{
    FitRig rig;
    rig.load (0, "kick.wav", body (55.0, 0.5, 0.4f));
    rig.load (1, "current.wav", body (60.0, 0.4, 0.3f));
    const auto p = rig.picture (1);
    const auto quiet = rig.features ("quiet.wav", body (48.0, 0.6, 0.1f));
    const auto loud = rig.features ("loud.wav", body (48.0, 0.6, 0.4f));

    const auto a = stackfit::score (p, quiet), b = stackfit::score (p, loud);
    EXPECT_NEAR (a.total, b.total, 0.5);
    EXPECT_NEAR (a.lowEndDb, b.lowEndDb, 0.1);
    EXPECT_NEAR (a.masking, b.masking, 0.01);
    EXPECT_NEAR (stackfit::levelMatchDb (p, quiet) - stackfit::levelMatchDb (p, loud), 12.04, 0.2);
    EXPECT_NEAR (quiet.loudness + stackfit::levelMatchDb (p, quiet), p.current->loudness, 0.01);

    // Similar to this layer: the same sound at another level first.
    const auto click = rig.features ("click.wav", ::click (0.5f));
    const auto twin = rig.features ("twin.wav", body (60.0, 0.4, 0.6f));
    const auto ranked = stackfit::rank (p, { &click, &quiet, &twin }, stackfit::Order::similar);
    EXPECT_EQ (ranked[0].index, 2);
    EXPECT_EQ (ranked[2].index, 0);
}

// Files no kick is made of get neutral features and scores, never a crash or a NaN; an empty
// stack ranks by the gap line alone, full kicks first.
TEST (StackFit, OddFilesAndAnEmptyStack)
{
    FitRig rig;
    juce::AudioBuffer<float> silent (1, 44100), one (1, 1), noise (1, 44100);
    silent.clear();
    one.setSample (0, 0, 0.5f);
    juce::Random r (3);
    for (int i = 0; i < noise.getNumSamples(); ++i)
        noise.setSample (0, i, 0.2f * (r.nextFloat() * 2.0f - 1.0f));
    const struct
    {
        const char* name;
        juce::AudioBuffer<float> audio;
        bool audible;
    } cases[] { { "silent.wav", silent, false },
                { "one.wav", one, true },
                { "noise.wav", noise, true },
                { "dc.wav", body (50.0, 0.5, 0.3f, 0.4), true },
                { "long.wav", body (50.0, 3.0, 0.5f), true } };

    rig.load (0, "kick.wav", body (52.0, 0.5, 0.5f));
    const auto stacked = rig.picture (1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto f = rig.features (c.name, c.audio);
        EXPECT_EQ (f.audible, c.audible);
        const auto s = stackfit::score (stacked, f);
        for (const auto v : { s.total, s.lowEndDb, s.rawLowEndDb, s.transientDb, s.masking, f.loudness, f.decayMs })
            EXPECT_TRUE (std::isfinite (v));
        EXPECT_GE (s.total, 0.0);
        EXPECT_LE (s.total, 100.0);
        if (! c.audible)
        {
            EXPECT_EQ (s.total, 0.0);
        }
    }
    // The DC offset is not low end: with it taken out, the file is the kick it carries.
    const auto dc = rig.features ("dc2.wav", body (50.0, 0.5, 0.3f, 0.4));
    const auto clean = rig.features ("clean.wav", body (50.0, 0.5, 0.3f));
    EXPECT_NEAR (dc.wholeDb[FitFeatures::sub], clean.wholeDb[FitFeatures::sub], 1.0);

    FitRig empty;
    const auto p = empty.picture (0);
    EXPECT_FALSE (p.hasStack);
    EXPECT_EQ (stackfit::gap (p).line, "the stack is empty: a full kick fills every gap");
    const auto full = empty.features ("full.wav", [] { auto b = body (50.0, 0.5, 0.5f); b.addFrom (0, 0, click (0.5f), 0, 0, 8820); return b; }());
    const auto thin = empty.features ("thin.wav", click (0.5f));
    EXPECT_EQ (stackfit::rank (p, { &thin, &full }, stackfit::Order::fitsBest)[0].index, 1);
}

// Each slot judges a candidate for its own job: over a stack of the other two layers, BASE wants
// the low end (the 808 first, a full kick next, anything without a sub last), CORE the body of
// the kick (a kick first, the 808 next), SPARK transients (hats, clicks, claps and snares over
// anything low). The line for a poor fit says what it lacks; a good fit needs no excuse.
TEST (StackFit, EachSlotJudgesACandidateForItsOwnJob)
{
    FitRig rig;
    rig.load (0, "base 808.wav", testaudio::sub808 (55.0, 0.5f));
    rig.load (1, "core kick.wav", testaudio::fullKick (55.0, 0.5f));
    rig.load (2, "spark click.wav", testaudio::clickBurst (0.5f));
    const std::pair<const char*, juce::AudioBuffer<float>> kinds[] {
        { "kick", testaudio::fullKick (58.3, 0.4f) }, { "sub", testaudio::sub808 (51.9, 0.4f) },
        { "hat", testaudio::closedHat (0.4f) },      { "snare", testaudio::snare (0.4f) },
        { "clap", testaudio::clap (0.4f) },          { "click", testaudio::clickBurst (0.3f) },
    };
    std::vector<FitFeatures> features;
    for (const auto& [name, audio] : kinds)
        features.push_back (rig.features (juce::String (name) + ".wav", audio));
    std::vector<const FitFeatures*> candidates;
    for (const auto& f : features)
        candidates.push_back (&f);

    using Tier = std::vector<juce::String>;
    const struct
    {
        int slot;
        std::vector<Tier> tiers; // every kind of a tier ranks above every kind of the next
        const char* poor;
        const char* because;
    } cases[] {
        { 0, { { "sub" }, { "kick" }, { "hat", "snare", "clap", "click" } }, "hat", "nothing below 120 Hz for the low end" },
        { 1, { { "kick" }, { "sub" }, { "hat", "snare", "clap", "click" } }, "snare", "below 1 kHz for the body" },
        { 2, { { "hat", "snare", "clap", "click" }, { "kick", "sub" } }, "sub", "no click above 2 kHz in its first 10 ms for transient and colour" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (slotSpecs[(size_t) c.slot].name);
        const auto p = rig.picture (c.slot);
        const auto ranked = stackfit::rank (p, candidates, stackfit::Order::fitsBest);
        juce::StringArray order;
        for (const auto& r : ranked)
            order.add (kinds[r.index].first);
        SCOPED_TRACE (order.joinIntoString (" > "));
        size_t place = 0;
        for (const auto& tier : c.tiers)
        {
            for (size_t k = 0; k < tier.size(); ++k, ++place)
                EXPECT_TRUE (std::find (tier.begin(), tier.end(), order[(int) place]) != tier.end()) << order[(int) place] << " at " << place;
        }
        const auto at = [&] (const juce::String& kind) { return (size_t) order.indexOf (kind); };
        const auto& best = ranked.front();
        EXPECT_GE (best.judged.score.total, 70.0);
        EXPECT_EQ (stackfit::why (p, features[(size_t) best.index], best.judged.score), juce::String()) << "a good fit needs no excuse";
        const auto& poor = ranked[at (c.poor)];
        EXPECT_LT (poor.judged.score.total, 60.0);
        EXPECT_TRUE (stackfit::why (p, features[(size_t) poor.index], poor.judged.score).contains (c.because))
            << stackfit::why (p, features[(size_t) poor.index], poor.judged.score);
    }
}

// The slots' jobs follow their strips' subtitles; a job's own bands are never masking, and a
// kind that does the job well is owed no line, while silence does no job at all.
TEST (SlotRole, EachSlotsJobAndWhatAKindLacksForIt)
{
    using slotrole::Role;
    for (int slot = 0; slot < numSlots; ++slot)
    {
        SCOPED_TRACE (slotSpecs[(size_t) slot].name);
        const auto role = slotrole::of (slot);
        const juce::String subtitle (slotSpecs[(size_t) slot].subtitle);
        EXPECT_EQ (role, slot == 0 ? Role::lowEnd : slot == 1 ? Role::body : Role::transient);
        EXPECT_TRUE (subtitle.contains (slot == 0 ? "low end" : slot == 1 ? "body" : slot == 2 ? "transient" : "extra")) << subtitle;
    }
    const struct
    {
        Role role;
        std::array<bool, FitFeatures::bandCount> fills; // sub, body, click
    } jobs[] { { Role::lowEnd, { true, false, false } }, { Role::body, { true, true, false } }, { Role::transient, { false, false, true } } };
    FitRig rig;
    const auto sub = rig.features ("sub.wav", testaudio::sub808 (50.0, 0.5f));
    const auto hat = rig.features ("hat.wav", testaudio::closedHat (0.5f));
    for (const auto& j : jobs)
    {
        SCOPED_TRACE (slotrole::job (j.role));
        for (int b = 0; b < FitFeatures::bandCount; ++b)
            EXPECT_EQ (slotrole::fills (j.role, (FitFeatures::Band) b), j.fills[(size_t) b]) << b;
        const auto& good = j.role == Role::transient ? hat : sub;
        EXPECT_GT (slotrole::fit (j.role, good), 0.75);
        EXPECT_EQ (slotrole::lack (j.role, good), juce::String());
        EXPECT_EQ (slotrole::fit (j.role, FitFeatures {}), 0.0);
        EXPECT_EQ (slotrole::lack (j.role, FitFeatures {}), "silent");
    }
}
