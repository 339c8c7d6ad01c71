// ALIGN and FIX PHASE on a slot's alternate takes: real kicks through the real codecs, each take
// late, or late and upside down, against the slot's own sample; after the tool every take a hit
// plays lands on the reference.
#include "EngineFixtures.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enginetest;

namespace
{
struct LateTake
{
    int lateSamples;
    bool flipped;
};

juce::AudioBuffer<float> late (const juce::AudioBuffer<float>& kick, const LateTake& t)
{
    juce::AudioBuffer<float> b (kick.getNumChannels(), kick.getNumSamples() + t.lateSamples);
    b.clear();
    for (int c = 0; c < kick.getNumChannels(); ++c)
        b.addFrom (c, t.lateSamples, kick, c, 0, kick.getNumSamples(), t.flipped ? -1.0f : 1.0f);
    return b;
}

// The Core holds a full kick; its takes are the same kick, late and flipped as given.
struct KickWithTakes
{
    KickWithTakes (const std::vector<LateTake>& takes)
    {
        const auto kick = testaudio::fullKick (55.0, 0.7f);
        const auto own = tmp.file ("kick.wav");
        EXPECT_TRUE (testaudio::writeAudioFile (own, kick, 44100.0));
        EXPECT_TRUE (proc.slots().loadSample (1, own));
        for (size_t i = 0; i < takes.size(); ++i)
        {
            const auto file = tmp.file ("kick take " + juce::String ((int) i + 2) + ".flac");
            EXPECT_TRUE (testaudio::writeAudioFile (file, late (kick, takes[i]), 44100.0));
            EXPECT_TRUE (proc.slots().alternates().add (1, file));
        }
        proc.setParamValue ("mix1", 1.0f);
    }

    // How closely each hit's first 100 ms follows the first hit's (the own sample's), -1..1.
    std::vector<double> likenessToTheReference (int hits)
    {
        std::vector<Hit> notes;
        for (int h = 0; h < hits; ++h)
            notes.push_back ({ h * spacing, 127 });
        const auto out = play (proc, notes, hits * spacing, 512);
        std::vector<double> likeness;
        for (int h = 0; h < hits; ++h)
        {
            double ab = 0, aa = 0, bb = 0;
            for (int i = 0; i < 4410; ++i)
            {
                const double a = out.getSample (0, i), b = out.getSample (0, h * spacing + i);
                ab += a * b;
                aa += a * a;
                bb += b * b;
            }
            likeness.push_back (ab / std::sqrt (aa * bb + 1e-30));
        }
        return likeness;
    }

    static constexpr int spacing = 30000;
    testaudio::TempFolder tmp;
    OrrinthProcessor proc;
};
} // namespace

TEST (TakeFit, AlignMovesEveryTakeToTheReferencesOnset)
{
    const std::vector<LateTake> takes { { 220, false }, { 88, false }, { 441, true } };
    KickWithTakes stack (takes);
    const auto before = stack.likenessToTheReference (4);
    EXPECT_LT (before[1], 0.9);

    stack.proc.autoAlign();
    const auto& alternates = stack.proc.slots().alternates();
    for (int n = 1; n <= 3; ++n)
    {
        SCOPED_TRACE (n);
        EXPECT_NEAR (alternates.take (1, n).shiftMs, -takes[(size_t) n - 1].lateSamples / 44.1f, 0.1f);
        EXPECT_FALSE (alternates.take (1, n).inverted); // ALIGN moves; it never flips
    }
    const auto after = stack.likenessToTheReference (4);
    EXPECT_GT (after[1], 0.99);
    EXPECT_GT (after[2], 0.99);
    EXPECT_LT (after[3], -0.99);
}

TEST (TakeFit, FixPhaseLinesEveryTakesLowEndUpWithTheReference)
{
    const std::vector<LateTake> takes { { 44, true }, { 100, false }, { 66, true } };
    KickWithTakes stack (takes);
    stack.proc.fixPhase();
    const auto& alternates = stack.proc.slots().alternates();
    for (int n = 1; n <= 3; ++n)
    {
        SCOPED_TRACE (n);
        EXPECT_NEAR (alternates.take (1, n).shiftMs, -takes[(size_t) n - 1].lateSamples / 44.1f, 0.1f);
        EXPECT_EQ (alternates.take (1, n).inverted, takes[(size_t) n - 1].flipped);
    }
    for (const auto likeness : stack.likenessToTheReference (4))
        EXPECT_GT (likeness, 0.99);
}
