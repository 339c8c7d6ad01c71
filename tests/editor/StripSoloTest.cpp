#include "EngineFixtures.h"
#include "ShownEditor.h"
#include "StripTestSupport.h"
#include "editor/cauldron/CauldronPage.h"

#include <gtest/gtest.h>

// SOLO on the strips: the soloed layers alone, live and in AUDITION, never in what COOK
// writes, and never a step of the recipe's history.

namespace
{
// Three layers of constant levels apart enough that every sum of them differs.
void stackThree (OrrinthProcessor& p)
{
    p.setParamValue ("master", 1.0f);
    const float levels[] { 0.1f, 0.2f, 0.4f };
    for (int i = 0; i < 3; ++i)
    {
        enginetest::placeSample (p, i, enginetest::constant (1, 44100, levels[i]), 44100.0);
        p.setParamValue ("mix" + juce::String (i), 1.0f);
    }
}

// A note, then AUDITION, each in a fresh block of its own, as the first sample of each.
std::pair<float, float> noteAndAudition (OrrinthProcessor& p)
{
    enginetest::play (p, {}, 50000, 1024); // the hits before have ended
    const auto note = enginetest::play (p, { { 0, 127 } }, 256, 256);
    p.engine().requestAudition();
    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer none;
    p.processBlock (block, none);
    return { note.getSample (0, 0), block.getSample (0, 0) };
}

// The mean brightness of a strip's waveform box as it paints.
double waveBrightness (SlotComponent& strip)
{
    const auto image = strip.createComponentSnapshot (strip.getLocalBounds());
    const auto box = strip.getWaveArea().reduced (2);
    double sum = 0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            sum += image.getPixelAt (x, y).getBrightness();
    return sum / (double) (box.getWidth() * box.getHeight());
}

juce::AudioBuffer<float> cookedAudio (OrrinthProcessor& p)
{
    EXPECT_TRUE (p.cook());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::FileInputStream (juce::File (p.cooked().elixirPath())), true));
    juce::AudioBuffer<float> out ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&out, 0, out.getNumSamples(), 0, true, true);
    return out;
}
} // namespace

TEST (StripSolo, TwoOfThreeSoloedPlayAloneLiveAndInAuditionButCookTakesAll)
{
    // What the kick sounds like with the middle layer muted: what soloing the other two must give.
    OrrinthProcessor withoutMiddle;
    stackThree (withoutMiddle);
    withoutMiddle.setParamValue ("mute1", 1.0f);
    const auto expected = noteAndAudition (withoutMiddle);

    OrrinthProcessor p;
    stackThree (p);
    const auto wholeCook = cookedAudio (p);
    ShownEditor shown (p);
    auto& page = shown.content.getCauldronPage();
    const auto brightBefore = waveBrightness (*page.getStrip (1));
    const auto brightFirstBefore = waveBrightness (*page.getStrip (0));
    const auto stepBefore = p.history().newestStep();
    const auto undoBefore = p.history().undoName();

    for (const auto slot : { 0, 2 })
        striptest::click (page.getStrip (slot)->getSoloToggle());
    pumpMessages (5);

    EXPECT_EQ (p.engine().layerSolo().heard (3), 0b101u);
    const auto played = noteAndAudition (p);
    EXPECT_NEAR (played.first, expected.first, 1e-6f);
    EXPECT_NEAR (played.second, expected.second, 1e-6f);
    EXPECT_NEAR (played.first, 0.5f, 1e-3f);

    // A candidate the browser or GENERATE plays in the stack is heard in its slot all the same;
    // the browser's own SOLO plays its slot alone.
    const auto auditionOf = [&p] (int solo, int heard)
    {
        enginetest::play (p, {}, 50000, 1024);
        p.engine().requestAudition (solo, heard);
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer none;
        p.processBlock (block, none);
        return block.getSample (0, 0);
    };
    EXPECT_NEAR (auditionOf (-1, 1), 0.7f, 1e-3f);
    EXPECT_NEAR (auditionOf (1, 1), 0.2f, 1e-3f);

    // COOK writes all three, as it did before the solo.
    const auto soloCook = cookedAudio (p);
    ASSERT_EQ (soloCook.getNumSamples(), wholeCook.getNumSamples());
    for (int i = 0; i < wholeCook.getNumSamples(); ++i)
        ASSERT_EQ (soloCook.getSample (0, i), wholeCook.getSample (0, i)) << i;

    // The history has no step for it: an undo takes back what came before, not the solo.
    EXPECT_EQ (p.history().newestStep(), stepBefore);
    EXPECT_EQ (p.history().undoName(), undoBefore);

    // The strips show it: SOLO lit on the two, the third dimmed as a muted layer is.
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ (page.getStrip (slot)->getSoloToggle().getToggleState(), slot != 1) << slot;
    const auto brightLeftOut = waveBrightness (*page.getStrip (1));
    EXPECT_LT (brightLeftOut, brightBefore * 0.9);
    EXPECT_NEAR (waveBrightness (*page.getStrip (0)), brightFirstBefore, 1e-4);

    // And the status line, after the click's message and once it rests.
    EXPECT_TRUE (shown.content.getStatusLine().getText().startsWith ("SOLO: BASE + SPARK")) << shown.content.getStatusLine().getText();
    shown.content.setClock ([] { return (juce::uint32) 1u << 30; });
    shown.content.timerCallback();
    EXPECT_TRUE (shown.content.restingStatus().startsWith ("SOLO: BASE + SPARK")) << shown.content.restingStatus();
    EXPECT_TRUE (shown.content.getStatusLine().getText().startsWith ("SOLO: BASE + SPARK"));

    // Off again: every layer plays and the status line no longer speaks of it.
    for (const auto slot : { 0, 2 })
        striptest::click (page.getStrip (slot)->getSoloToggle());
    EXPECT_NEAR (noteAndAudition (p).first, 0.7f, 1e-3f);
    EXPECT_FALSE (shown.content.restingStatus().contains ("SOLO"));
    EXPECT_NEAR (waveBrightness (*page.getStrip (1)), brightBefore, 1e-9);
    p.setParamValue ("mute1", 1.0f);
    EXPECT_NEAR (waveBrightness (*page.getStrip (1)), brightLeftOut, 1e-9);
}
