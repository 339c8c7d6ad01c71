#include "AudioThreadAudit.h"
#include "SlotTestSupport.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

// Undo, redo and A/B through the processor, with real files: every kind of producer action in
// one sequence, taken back to the start and done again to the end, compared by the recipe the
// host would save, the slots' samples, and the elixir each state cooks.

using slottest::turn;

namespace
{
// The recipe as the host saves it, every value to the bit: the parameters, the locks, the slot
// count and the sample paths (the cook's counter, which only counts, left out).
juce::String recipeText (OrrinthProcessor& p)
{
    juce::String text;
    for (auto* param : p.getParameters())
    {
        const auto& id = dynamic_cast<juce::AudioProcessorParameterWithID&> (*param).getParameterID();
        const auto raw = p.parameterTree().getRawParameterValue (id)->load();
        juce::uint32 bits;
        std::memcpy (&bits, &raw, sizeof bits);
        text << id << "=" << juce::String::toHexString ((int) bits) << " ";
    }
    for (const auto* key : lockableKeys)
        for (int s = 0; s < numSlots; ++s)
            if (p.isLocked (key, s))
                text << "lock " << key << s << " ";
    text << "slots " << p.getActiveSlots() << " ";
    for (int s = 0; s < numSlots; ++s)
        text << p.slots().getSlotPath (s) << ";";
    return text;
}

// What a state is made of, as a producer and a host can see it.
struct Picture
{
    juce::String recipe;
    std::array<SlotSnapshot, numSlots> slots;
    juce::AudioBuffer<float> elixir;      // what COOK makes of it

    static Picture of (OrrinthProcessor& p)
    {
        Picture pic;
        pic.recipe = recipeText (p);
        for (int s = 0; s < numSlots; ++s)
            pic.slots[(size_t) s] = p.slots().snapshot (s);
        if (p.cook())
        {
            juce::AudioFormatManager formats;
            formats.registerBasicFormats();
            std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File (p.cooked().elixirPath())));
            pic.elixir.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
            reader->read (&pic.elixir, 0, (int) reader->lengthInSamples, 0, true, true);
        }
        return pic;
    }

    void expectSame (const Picture& o) const
    {
        EXPECT_EQ (recipe, o.recipe);
        for (int s = 0; s < numSlots; ++s)
            EXPECT_TRUE (slots[(size_t) s] == o.slots[(size_t) s]) << "slot " << s;
        ASSERT_EQ (elixir.getNumSamples(), o.elixir.getNumSamples());
        for (int c = 0; c < elixir.getNumChannels(); ++c)
            EXPECT_EQ (std::memcmp (elixir.getReadPointer (c), o.elixir.getReadPointer (c),
                                    sizeof (float) * (size_t) elixir.getNumSamples()), 0) << "channel " << c;
    }
};

struct Kitchen
{
    testaudio::TempFolder tmp;
    juce::File sub = slottest::writeKick (tmp.file ("sub.wav"), 0.5, 44100.0, 1, 50.0);
    juce::File body = late (tmp.file ("body.flac")); // starts after a gap, so AUTO-ALIGN has work

    static juce::File late (const juce::File& file)
    {
        EXPECT_TRUE (testaudio::writeAudioFile (file, slottest::silenceThenKick (2, 0.3, 48000.0), 48000.0, 24));
        return file;
    }
    juce::File click = slottest::writeKick (tmp.file ("click.wav"), 0.1, 44100.0, 1, 900.0);
};
} // namespace

TEST (UndoRedo, EveryActionIsTakenBackToTheStartAndDoneAgainToTheEnd)
{
    Kitchen k;
    OrrinthProcessor p;
    ASSERT_TRUE (p.slots().loadSample (0, k.sub)); // before any history: the starting recipe
    const auto formula = k.tmp.file ("other.kickformula");
    {
        OrrinthProcessor other;
        ASSERT_TRUE (other.slots().loadSample (0, k.click));
        ASSERT_TRUE (other.saveFormula (formula));
    }
    const auto start = Picture::of (p);

    juce::Random seeded (1234);
    const std::vector<std::pair<juce::String, std::function<void()>>> actions {
        { "load CORE", [&] { ASSERT_TRUE (p.loadSampleFromUser (1, k.body)); } },
        { "BASE tune", [&] { turn (p, "tune0", { 1.0f, 3.0f, 2.5f }); } },
        { "CORE invert", [&] { turn (p, "pol1", { 1.0f }); } },
        { "lock BASE tune", [&] { p.setLocked ("tune", 0, true); } },
        { "MATCH TUNE", [&] { p.matchTuneToRoot (0); } },
        { "AUTO-ALIGN", [&] { p.autoAlign(); } },
        { "CARVE", [&] { p.carve(); } },
        { "TRANSMUTE", [&] { p.transmuteWith (seeded); } },
        { "FIX PHASE", [&] { p.fixPhase(); } },
        { "add a layer", [&] { p.setActiveSlots (4); } },
        { "load EMBER", [&] { ASSERT_TRUE (p.loadSampleFromUser (3, k.click)); } },
        { "clear CORE", [&] { p.clearSlot (1); } },
        { "LOAD other", [&] { ASSERT_TRUE (p.loadFormula (formula)); } },
    };
    int recorded = 0;
    for (const auto& [name, act] : actions)
    {
        SCOPED_TRACE (name);
        const auto before = p.history().size();
        act();
        if (p.history().size() > before)
        {
            EXPECT_EQ (p.history().undoName(), name);
            ++recorded;
        }
    }
    // FIX PHASE may find nothing to move; every other action is a step of its own name.
    EXPECT_GE (recorded, (int) actions.size() - 1);
    EXPECT_EQ (p.history().size(), recorded);

    const auto end = Picture::of (p);
    while (p.undo()) {}
    {
        SCOPED_TRACE ("all undone");
        Picture::of (p).expectSame (start);
    }
    while (p.redo()) {}
    {
        SCOPED_TRACE ("all redone");
        Picture::of (p).expectSame (end);
    }
}

TEST (UndoRedo, OnlyTheProducersActionsAreStepsAndARestoreStartsAFreshHistory)
{
    Kitchen k;
    OrrinthProcessor p;
    ASSERT_TRUE (p.slots().loadSample (0, k.sub));

    auto* gain = p.parameterTree().getParameter ("gain0");
    gain->setValueNotifyingHost (0.2f); // host automation: no gesture
    EXPECT_FALSE (p.history().canUndo());

    turn (p, "gain0", { -3.0f, -6.0f, -9.0f, -4.0f });
    EXPECT_EQ (p.history().size(), 1);
    EXPECT_EQ (p.history().undoName(), "BASE gain");
    ASSERT_TRUE (p.undo());
    EXPECT_FLOAT_EQ (gain->getValue(), 0.2f) << "back to where the gesture began";

    // A clear brought back is the very audio, read from no file.
    const auto audio = p.slots().snapshot (0).audio;
    p.clearSlot (0);
    ASSERT_TRUE (k.sub.deleteFile());
    ASSERT_TRUE (p.undo());
    EXPECT_EQ (p.slots().snapshot (0).audio, audio);
    EXPECT_EQ (p.slots().getSlotSampleName (0), "sub");

    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FALSE (p.history().canUndo());
    EXPECT_FALSE (p.history().canRedo());
}

TEST (ABCompare, SwitchingAndCopyingSwapTheWholeRecipeAndAreStepsOfTheirOwn)
{
    Kitchen k;
    OrrinthProcessor p;
    ASSERT_TRUE (p.slots().loadSample (0, k.sub));
    const auto a = Picture::of (p);

    p.switchComparison();
    EXPECT_EQ (p.getComparisonSide(), 1);
    Picture::of (p).expectSame (a); // B starts as a copy of A

    ASSERT_TRUE (p.loadSampleFromUser (1, k.body));
    turn (p, "mix0", { 0.4f });
    p.clearSlot (0);
    const auto b = Picture::of (p);

    p.switchComparison();
    EXPECT_EQ (p.getComparisonSide(), 0);
    Picture::of (p).expectSame (a);
    p.switchComparison();
    Picture::of (p).expectSame (b);
    EXPECT_EQ (p.history().undoName(), "switch to B");

    ASSERT_TRUE (p.undo());
    EXPECT_EQ (p.getComparisonSide(), 0);
    Picture::of (p).expectSame (a);

    // On A, copying makes B what A is; switching then changes nothing that can be heard.
    p.copyAToB();
    EXPECT_EQ (p.history().undoName(), "copy A to B");
    p.switchComparison();
    Picture::of (p).expectSame (a);
    ASSERT_TRUE (p.undo());
    ASSERT_TRUE (p.undo()); // the copy taken back: B holds its own recipe again
    p.switchComparison();
    Picture::of (p).expectSame (b);
}

TEST (UndoRedo, UndoingUnderPlaybackLeavesTheAudioThreadAlone)
{
    Kitchen k;
    OrrinthProcessor p;
    ASSERT_TRUE (p.slots().loadSample (0, k.sub));
    ASSERT_TRUE (p.loadSampleFromUser (1, k.body));
    p.clearSlot (0);
    juce::Random seeded (7);
    p.transmuteWith (seeded);
    p.prepareToPlay (48000.0, 256);

    std::atomic<bool> stop { false };
    audit::Counts counts;
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer hit, none;
        hit.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 120), 17);
        const audit::Scope scope;
        for (int b = 0; ! stop.load(); ++b)
            p.processBlock (buffer, b % 8 == 0 ? hit : none);
        counts = scope.counts();
    });

    for (int round = 0; round < (ORRINTH_UNDER_SANITIZER ? 5 : 30); ++round)
    {
        while (p.undo()) {}
        while (p.redo()) {}
        p.switchComparison();
    }
    stop = true;
    audio.join();
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.lockCalls, 0);
}

// Resetting to the default state is one step: the recipe becomes a new instance's, and undo
// brings back the very recipe it replaced, history and all.
TEST (UndoRedo, ResetToDefaultIsOneStepThatUndoTakesBack)
{
    Kitchen k;
    OrrinthProcessor p;
    ASSERT_TRUE (p.loadSampleIntoSlot (0, k.sub));
    p.setActiveSlots (5);
    p.setLocked ("tune", 0, true);
    const auto steps = p.history().size();
    const auto before = recipeText (p);
    OrrinthProcessor fresh;

    p.resetToDefault();
    EXPECT_EQ (recipeText (p), recipeText (fresh));
    EXPECT_EQ (p.history().size(), steps + 1);
    EXPECT_EQ (p.history().undoName(), "reset to default");

    ASSERT_TRUE (p.undo());
    EXPECT_EQ (recipeText (p), before);
    EXPECT_EQ (p.slots().getSlotSampleName (0), "sub");
    ASSERT_TRUE (p.redo());
    EXPECT_EQ (recipeText (p), recipeText (fresh));
}
