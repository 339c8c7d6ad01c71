#include "EngineFixtures.h"
#include "MessagePump.h"
#include "SlotTestSupport.h"
#include "TestAudio.h"
#include "TriggeredKicks.h"

#include "persistence/LearnedKick.h"

#include <gtest/gtest.h>

// The trigger as the processor keeps it with the recipe: the learned kick in the host state, the
// formula and the history, and the stack's lead measured again as the stack moves.
namespace
{
const std::vector<int> onsets { 8000, 30000, 52000 };

juce::AudioBuffer<float> recordedKicks() { return triggertest::kicksAt (onsets, 72000); }

// TRIGGER on with a stereo input bus, running at 44.1 kHz in blocks of 512.
void runTriggered (OrrinthProcessor& p)
{
    auto layout = p.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (p.setBusesLayout (layout));
    p.setParamValue ("trig", 1.0f);
    p.setRateAndBufferSizeDetails (44100.0, 512); // as a host does before it prepares
    p.prepareToPlay (44100.0, 512);
}

// The recording through the input bus; LEARN asked for at `learnAt` (none when negative).
juce::AudioBuffer<float> play (OrrinthProcessor& p, const juce::AudioBuffer<float>& recording, int learnAt = -1)
{
    constexpr int block = 512;
    juce::AudioBuffer<float> out (2, recording.getNumSamples());
    juce::AudioBuffer<float> buffer (std::max (2, p.getTotalNumOutputChannels()), block);
    for (int at = 0; at < recording.getNumSamples(); at += block)
    {
        const auto n = std::min (block, recording.getNumSamples() - at);
        buffer.setSize (buffer.getNumChannels(), n, false, false, true);
        buffer.clear();
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, recording, 0, at, n);
        if (learnAt >= at && learnAt < at + block)
            p.learnTriggerKick();
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, at, buffer, c, 0, n);
    }
    return out;
}

using triggertest::firstSoundAfter;

// A processor that learned the recording's kick, with it in its recipe.
void learnKick (OrrinthProcessor& p, const testaudio::TempFolder& tmp)
{
    ASSERT_TRUE (p.slots().loadSample (0, slottest::writeKick (tmp.file ("Sub.wav"), 0.3, 44100.0, 1, 50.0)));
    runTriggered (p);
    play (p, recordedKicks(), 60000);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return p.copyRecipe().hasProperty (persistence::learnedKickProperty); }, 3000));
    ASSERT_TRUE (p.trigger().hasTemplate());
}
} // namespace

// Saved with the host state or the formula, the learned kick is matched again by the instance
// that loads it; a damaged line loads as nothing learned.
TEST (TriggerRecipe, TheLearnedKickLoadsAgainWithTheHostStateAndTheFormula)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor source;
    juce::MemoryBlock unlearned;
    source.getStateInformation (unlearned);
    EXPECT_FALSE (juce::ValueTree::readFromData (unlearned.getData(), unlearned.getSize()).hasProperty (persistence::learnedKickProperty))
        << "nothing learned, nothing written";
    learnKick (source, tmp);
    juce::MemoryBlock blob;
    source.getStateInformation (blob);
    const auto formula = tmp.file ("Learned.kickformula");
    ASSERT_TRUE (source.saveFormula (formula));
    const auto line = source.copyRecipe().getProperty (persistence::learnedKickProperty).toString();

    enum class Road { hostState, damagedState, formula };
    for (const auto road : { Road::hostState, Road::damagedState, Road::formula })
    {
        SCOPED_TRACE ((int) road);
        OrrinthProcessor p;
        if (road == Road::formula)
            ASSERT_TRUE (p.loadFormula (formula));
        else
        {
            auto tree = juce::ValueTree::readFromData (blob.getData(), blob.getSize());
            if (road == Road::damagedState)
                tree.setProperty (persistence::learnedKickProperty, line.dropLastCharacters (4), nullptr);
            juce::MemoryBlock given;
            juce::MemoryOutputStream stream (given, false);
            tree.writeToStream (stream);
            stream.flush();
            p.setStateInformation (given.getData(), (int) given.getSize());
        }
        runTriggered (p);
        play (p, recordedKicks());
        EXPECT_EQ (p.trigger().hasTemplate(), road != Road::damagedState);
        if (road == Road::hostState)
        {
            juce::MemoryBlock again;
            p.getStateInformation (again);
            EXPECT_EQ (again, blob) << "saved again as it came";
        }
    }
}

// LEARN is one step of the history, as a turn of the trigger's knobs is: undo forgets the kick
// and redo brings it back, in the recipe and in the trigger alike.
TEST (TriggerRecipe, LearnIsAStepUndoAndRedoTakeBackAndRestore)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor p;
    learnKick (p, tmp);
    EXPECT_EQ (p.history().undoName(), "LEARN");
    for (const auto& [forward, learned] : { std::pair { false, false }, std::pair { true, true } })
    {
        ASSERT_TRUE (forward ? p.redo() : p.undo());
        EXPECT_EQ (p.copyRecipe().hasProperty (persistence::learnedKickProperty), learned);
        play (p, recordedKicks());
        EXPECT_EQ (p.trigger().hasTemplate(), learned);
    }
}

// A layer's offset or start trim moves where the stack's hit begins: the triggered stack still
// lands on each recorded onset within 0.25 ms once it moved.
TEST (TriggerRecipe, TheStackStillLandsOnTheOnsetAfterAnOffsetOrATrimMoves)
{
    testaudio::TempFolder tmp;
    // The second sample begins with 0.9 ms of silence, which the start trim cuts away.
    auto late = testaudio::decayingSine (1, 13230, 44100.0, 50.0);
    late.setSize (1, 13270, true, true);
    for (int i = late.getNumSamples() - 1; i >= 40; --i)
        late.setSample (0, i, late.getSample (0, i - 40));
    late.clear (0, 0, 40);
    ASSERT_TRUE (testaudio::writeAudioFile (tmp.file ("Late.wav"), late, 44100.0, 24));

    struct Case { const char* file; const char* id; float value; };
    for (const auto c : { Case { "Sub.wav", "off0", 1.0f }, Case { "Late.wav", "strt0", 100.0f * 40.0f / 13270.0f } })
    {
        SCOPED_TRACE (c.id);
        OrrinthProcessor p;
        const auto file = juce::String (c.file) == "Sub.wav" ? slottest::writeKick (tmp.file (c.file), 0.3, 44100.0, 1, 50.0)
                                                             : tmp.file (c.file);
        ASSERT_TRUE (p.slots().loadSample (0, file));
        runTriggered (p);
        const auto latency = p.trigger().latencySamples();
        const auto lead = p.trigger().stackLead();
        p.setParamValue (c.id, c.value);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return p.trigger().stackLead() != lead; }, 3000));
        const auto played = play (p, recordedKicks());
        for (const auto at : onsets)
            EXPECT_NEAR (firstSoundAfter (played, at + latency - 60), at + latency, 11) << at;
    }
}
