#include "EngineFixtures.h"
#include "SlotTestSupport.h"

#include <gtest/gtest.h>

// A candidate on trial in a slot: it sounds fitted to the stack, leaves no trace when it goes,
// becomes exactly a load and the tools when kept, and never reaches a save.

namespace
{
// A kick whose hit starts late, so the alignment has something to do, at its own pitch.
juce::File lateKick (const testaudio::TempFolder& tmp, const juce::String& name, double hz)
{
    auto b = slottest::silenceThenKick (2, 0.6, 44100.0);
    auto shifted = testaudio::decayingSine (2, 20000, 44100.0, hz, 0.7f);
    b.addFrom (0, 3000, shifted, 0, 0, 20000);
    b.addFrom (1, 3000, shifted, 1, 0, 20000);
    const auto file = tmp.file (name);
    EXPECT_TRUE (testaudio::writeAudioFile (file, b, 44100.0));
    return file;
}

struct Stack
{
    explicit Stack (const testaudio::TempFolder& tmp)
    {
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_TRUE (p.loadSampleIntoSlot (slot, slottest::writeKick (tmp.file ("layer" + juce::String (slot) + ".wav"),
                                                                          0.5, 44100.0, 1, 50.0 + 30.0 * slot)));
        slottest::turn (p, "strt2", { 12.0f }); // a trim the new sample must not keep
    }

    std::vector<float> values() const
    {
        std::vector<float> v;
        for (const auto* param : p.getParameters())
            v.push_back (param->getValue());
        return v;
    }

    juce::AudioBuffer<float> hit() { return enginetest::play (p, { { 0, 127 } }, 30000, 512); }

    OrrinthProcessor p;
};
} // namespace

TEST (CandidatePreview, EndingATrialGivesTheSlotBackBitForBit)
{
    testaudio::TempFolder tmp;
    Stack s (tmp);
    const auto audioBefore = s.p.slots().snapshot (2).audio;
    const auto valuesBefore = s.values();
    const auto steps = s.p.history().size();
    const auto soundBefore = s.hit();

    for (const auto* name : { "cand a.wav", "cand b.wav" }) // stepping from one candidate to the next
    {
        ASSERT_TRUE (s.p.previewCandidate (2, lateKick (tmp, name, 70.0), true, true));
        EXPECT_EQ (s.p.slots().getSlotSampleName (2), juce::File (name).getFileNameWithoutExtension());
        EXPECT_NE (s.values(), valuesBefore) << "trimmed, aligned and fitted";
        EXPECT_FALSE (testaudio::sameAudio (s.hit(), soundBefore)) << "the candidate sounds in the stack";
    }
    s.p.endCandidate();

    EXPECT_EQ (s.p.slots().snapshot (2).audio, audioBefore) << "the very same audio object";
    EXPECT_EQ (s.values(), valuesBefore);
    EXPECT_EQ (s.p.history().size(), steps) << "no step was recorded";
    EXPECT_TRUE (testaudio::sameAudio (s.hit(), soundBefore));
    EXPECT_FALSE (s.p.candidate().isActive());
}

TEST (CandidatePreview, KeepIsALoadAndTheToolsOnThatSlotAsOneStep)
{
    testaudio::TempFolder tmp;
    const auto candidate = lateKick (tmp, "keeper.wav", 65.0);

    // By hand: load the file, then AUTO-ALIGN and FIX PHASE with every other slot locked.
    Stack byHand (tmp);
    ASSERT_TRUE (byHand.p.loadSampleIntoSlot (2, candidate));
    for (int slot : { 0, 1 })
        for (const auto* key : { "off", "pol" })
            byHand.p.setLocked (key, slot, true);
    byHand.p.autoAlign();
    byHand.p.fixPhase();

    Stack kept (tmp);
    const auto oldAudio = kept.p.slots().snapshot (2).audio;
    const auto steps = kept.p.history().size();
    ASSERT_TRUE (kept.p.previewCandidate (2, candidate, true, true));
    const auto previewed = kept.values();
    EXPECT_NE (slottest::valueOf (kept.p, "off2"), 0.0f) << "its late onset was moved to the stack's";
    ASSERT_TRUE (kept.p.keepCandidate());

    EXPECT_EQ (kept.values(), previewed) << "what was heard is what is kept";
    EXPECT_EQ (kept.values(), byHand.values());
    EXPECT_TRUE (testaudio::sameAudio (kept.hit(), byHand.hit()));
    EXPECT_EQ (kept.p.history().size(), steps + 1);
    EXPECT_EQ (kept.p.history().undoName(), "load SPARK");

    ASSERT_TRUE (kept.p.undo());
    EXPECT_EQ (kept.p.slots().snapshot (2).audio, oldAudio);
    EXPECT_FLOAT_EQ (slottest::valueOf (kept.p, "strt2"), 12.0f);
}

// The producer's own hand on the candidate during the trial (its offset, polarity and trims
// moved after the fit) is kept with it: KEEP keeps what was heard last.
TEST (CandidatePreview, KeepKeepsWhatTheProducerChangedOnTheCandidate)
{
    testaudio::TempFolder tmp;
    Stack s (tmp);
    ASSERT_TRUE (s.p.previewCandidate (2, lateKick (tmp, "keeper.wav", 65.0), true, true));
    const auto fitted = slottest::valueOf (s.p, "off2");
    const struct { const char* id; float value; } own[] {
        { "off2", fitted + 1.5f }, { "pol2", slottest::valueOf (s.p, "pol2") > 0.5f ? 0.0f : 1.0f },
        { "strt2", 4.0f }, { "end2", 80.0f },
    };
    for (const auto& o : own)
        slottest::turn (s.p, o.id, { o.value });
    const auto heard = s.values();
    const auto heardHit = s.hit();

    ASSERT_TRUE (s.p.keepCandidate());
    for (const auto& o : own)
        EXPECT_FLOAT_EQ (slottest::valueOf (s.p, o.id), o.value) << o.id;
    EXPECT_EQ (s.values(), heard) << "what was heard is what is kept";
    EXPECT_TRUE (testaudio::sameAudio (s.hit(), heardHit));
    EXPECT_EQ (s.p.history().undoName(), "load SPARK");
    ASSERT_TRUE (s.p.undo());
    EXPECT_EQ (s.p.slots().getSlotSampleName (2), "layer2");
    EXPECT_FLOAT_EQ (slottest::valueOf (s.p, "strt2"), 12.0f);
}

TEST (CandidatePreview, NoSaveAndNoStepHoldsTheCandidate)
{
    testaudio::TempFolder tmp;
    Stack s (tmp);
    juce::MemoryBlock before, during;
    s.p.getStateInformation (before);

    ASSERT_TRUE (s.p.previewCandidate (2, lateKick (tmp, "trial.wav", 70.0), true, true));
    s.p.getStateInformation (during);
    EXPECT_EQ (during, before) << "a host save mid-trial writes the recipe without the candidate";

    // A knob of another layer turned meanwhile is a real step, and its undo leaves no
    // candidate behind.
    slottest::turn (s.p, "tune0", { 2.0f });
    EXPECT_EQ (s.p.history().undoName(), "BASE tune");
    ASSERT_TRUE (s.p.undo());
    EXPECT_FALSE (s.p.candidate().isActive()) << "an undo acts on the recipe, so the trial ends first";
    EXPECT_EQ (s.p.slots().getSlotSampleName (2), "layer2");
    EXPECT_FLOAT_EQ (slottest::valueOf (s.p, "tune0"), 0.0f);

    // A formula saved mid-trial holds the old layer.
    ASSERT_TRUE (s.p.previewCandidate (2, tmp.file ("trial.wav"), true, true));
    const auto formula = tmp.file ("mid-trial.kickformula");
    ASSERT_TRUE (s.p.saveFormula (formula));
    EXPECT_TRUE (formula.loadFileAsString().contains ("layer2.wav"));
    EXPECT_FALSE (formula.loadFileAsString().contains ("trial.wav"));
    EXPECT_FALSE (s.p.candidate().isActive());

    // An unreadable candidate changes nothing.
    const auto broken = tmp.file ("broken.wav");
    ASSERT_TRUE (broken.replaceWithText ("RIFF but not a wave"));
    const auto audio = s.p.slots().snapshot (2).audio;
    EXPECT_FALSE (s.p.previewCandidate (2, broken, true, true));
    EXPECT_EQ (s.p.slots().snapshot (2).audio, audio);
    EXPECT_FALSE (s.p.candidate().isActive());
}
