/*
 * Checks the processor's own model without a host: what a new instance reports, which bus layouts
 * it accepts, how the active slot count and locks are stored, and that it stays silent with no
 * samples loaded. The slot count and the locks live as properties in the parameter tree's state,
 * so several tests write through the processor and then look at that state directly. Each test
 * builds a fresh processor and needs no other to run first.
 */
#include "plugin/PluginProcessor.h"
#include "params/SlotTable.h"

#include <gtest/gtest.h>

// Covers the state before prepareToPlay or any loading, so the values here are the ones set at
// construction.
TEST (ProcessorModel, FreshInstanceIdentityAndSlotModel)
{
    OrrinthProcessor proc;
    EXPECT_EQ (proc.getName(), "Orrinth");
    EXPECT_TRUE (proc.acceptsMidi());
    EXPECT_FALSE (proc.producesMidi());
    EXPECT_FALSE (proc.isMidiEffect());
    EXPECT_TRUE (proc.hasEditor());
    EXPECT_DOUBLE_EQ (proc.getTailLengthSeconds(), 4.0);
    EXPECT_EQ (proc.getNumPrograms(), 1);
    EXPECT_EQ (proc.getCurrentProgram(), 0);
    EXPECT_EQ (proc.getProgramName (0), "Default");
    // There is one fixed program: renaming it or selecting another index leaves both name and
    // index as they were.
    proc.changeProgramName (0, "Renamed");
    proc.setCurrentProgram (3);
    EXPECT_EQ (proc.getProgramName (0), "Default");
    EXPECT_EQ (proc.getCurrentProgram(), 0);

    // The trigger's input is off by default, so a new instance has no input channels.
    EXPECT_EQ (proc.getTotalNumInputChannels(), 0);
    EXPECT_EQ (proc.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (proc.getBus (false, 0)->getName(), "Output");

    EXPECT_EQ (proc.getActiveSlots(), 3);
    EXPECT_EQ (proc.slots().activeCount(), 3);
    EXPECT_EQ ((int) proc.cooked().status(), 2);
    EXPECT_EQ (proc.engine().triggerCount(), 0);
    EXPECT_FALSE (proc.engine().isAuditionPending());
    // The rate held until prepareToPlay supplies the host's own.
    EXPECT_DOUBLE_EQ (proc.engine().sampleRate(), 44100.0);

    for (int i = 0; i < numSlots; ++i)
    {
        const auto& audio = proc.slots().audio (i);
        // An empty slot is a buffer with no channels and no samples, yet it still has a usable
        // sample rate.
        EXPECT_EQ (audio.sample.getNumChannels(), 0);
        EXPECT_EQ (audio.sample.getNumSamples(), 0);
        EXPECT_DOUBLE_EQ (audio.sampleRate, 44100.0);
        const auto& v = proc.engine().voice (i);
        // Position 0 would be the first sample, so an unplayed voice rests at -1, outside the
        // sample.
        EXPECT_DOUBLE_EQ (v.position, -1.0);
        EXPECT_FLOAT_EQ (v.velocity, 1.0f);
        EXPECT_FALSE (v.geom.valid);
        EXPECT_EQ (v.geom.direction, 1);
        EXPECT_DOUBLE_EQ (v.runner.decayGain, 1.0);
        EXPECT_FALSE (v.releasing);
        EXPECT_FLOAT_EQ (v.releaseGain, 1.0f);
        EXPECT_TRUE (proc.slots().getSlotSampleName (i).isEmpty());
        EXPECT_FALSE (proc.slots().isSlotMissing (i));
    }

    EXPECT_STREQ (slotSpecs[0].name, "BASE");
    EXPECT_STREQ (slotSpecs[9].name, "MYRRH");
    EXPECT_EQ (slotSpecs[1].colour, 0xFFEF45A0u);
}

TEST (ProcessorModel, AcceptsMonoOrStereoOutputOnly)
{
    OrrinthProcessor proc;
    using Set = juce::AudioChannelSet;
    struct Case { Set output; bool supported; };
    for (const auto& c : { Case { Set::stereo(), true }, Case { Set::mono(), true },
                           Case { Set::create5point1(), false }, Case { Set::quadraphonic(), false },
                           Case { Set::disabled(), false } })
    {
        juce::AudioProcessor::BusesLayout layout;
        // The input is present but disabled, so only the output set decides the result.
        layout.inputBuses.add (Set::disabled());
        layout.outputBuses.add (c.output);
        EXPECT_EQ (proc.checkBusesLayoutSupported (layout), c.supported) << c.output.getDescription();
    }

    // The trigger's input: off (by default), mono or stereo.
    for (const auto& c : { Case { Set::stereo(), true }, Case { Set::mono(), true }, Case { Set::create5point1(), false } })
    {
        juce::AudioProcessor::BusesLayout layout;
        // The case's "output" field serves as the input set here, while the real output stays
        // stereo.
        layout.inputBuses.add (c.output);
        layout.outputBuses.add (Set::stereo());
        EXPECT_EQ (proc.checkBusesLayoutSupported (layout), c.supported) << c.output.getDescription();
    }

    // A layout with no buses at all must be refused, not read past its end.
    juce::AudioProcessor::BusesLayout noOutputs;
    EXPECT_FALSE (proc.checkBusesLayoutSupported (noOutputs));
}

// The count is held between 3 and 10: 2 and -5 become 3, 11 becomes 10, and 7 is kept.
TEST (ProcessorModel, ActiveSlotCountIsLimitedAndKeepsSlotsAboveIt)
{
    OrrinthProcessor proc;
    struct Case { int requested, stored; };
    for (const auto c : { Case { 2, 3 }, Case { 11, 10 }, Case { -5, 3 }, Case { 7, 7 } })
    {
        proc.setActiveSlots (c.requested);
        EXPECT_EQ (proc.getActiveSlots(), c.stored) << c.requested;
        EXPECT_EQ (proc.slots().activeCount(), c.stored) << c.requested;
        // The getter, the slot table and the saved state must all hold the limited count, not the
        // requested one.
        EXPECT_EQ ((int) proc.parameterTree().state.getProperty ("activeSlots"), c.stored);
    }

    // A stored count of 0, or none at all, reads back as 3.
    proc.parameterTree().state.setProperty ("activeSlots", 0, nullptr);
    // The property was written straight into the state, past the limit in setActiveSlots, so the
    // getter itself has to cope with it.
    EXPECT_EQ (proc.getActiveSlots(), 3);
    proc.parameterTree().state.removeProperty ("activeSlots", nullptr);
    EXPECT_EQ (proc.getActiveSlots(), 3);

    // Lowering the count leaves the upper slots' settings and samples untouched.
    proc.setActiveSlots (6);
    // Slot 5 is the sixth, counting from 0: active at a count of 6 and above the limit at 3.
    proc.setParamValue ("tune5", 4.0f);
    proc.slots().placeAudio (5, juce::AudioBuffer<float> (1, 64), 44100.0);
    proc.setActiveSlots (3);
    proc.setActiveSlots (6);
    EXPECT_NEAR (proc.param (SlotKey::tune, 5), 4.0f, 1e-4f);
    EXPECT_EQ (proc.slots().audio (5).sample.getNumSamples(), 64);
}

TEST (ProcessorModel, ChangeBroadcastFollowsSlotCountChange)
{
    // Declared before the processor, so it outlives the broadcaster that holds a pointer to it.
    struct Counter : juce::ChangeListener
    {
        int count = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    } counter;

    OrrinthProcessor proc;
    proc.addChangeListener (&counter);
    proc.setActiveSlots (5);
    // A JUCE change message is delivered later by the message loop, which this test does not run;
    // without this call the count would still be 0.
    proc.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 1);
    proc.removeChangeListener (&counter);
}

// Locks take the key and slot apart, while setParamValue takes them joined, as in "gain2".
TEST (ProcessorModel, LocksAndParameterWrites)
{
    OrrinthProcessor proc;
    EXPECT_FALSE (proc.isLocked ("tune", 3));
    proc.setLocked ("tune", 3, true);
    EXPECT_TRUE (proc.isLocked ("tune", 3));
    EXPECT_FALSE (proc.isLocked ("tune", 4));
    proc.setLocked ("tune", 3, false);
    EXPECT_FALSE (proc.isLocked ("tune", 3));
    EXPECT_TRUE (proc.parameterTree().state.hasProperty ("lock_tune3")); // written as false, not removed

    // Above the gain's range, so it is held at the top, 12 dB.
    proc.setParamValue ("gain2", 40.0f);
    EXPECT_FLOAT_EQ (proc.param (SlotKey::gain, 2), 12.0f);
    proc.setParamValue ("nonsense", 1.0f); // ignored
    proc.setParamValue ("mute1", 1.0f);
    EXPECT_FLOAT_EQ (proc.param (SlotKey::mute, 1), 1.0f);
    proc.setParamValue ("master", 0.5f);
    EXPECT_FLOAT_EQ (proc.params().master(), 0.5f);
}

TEST (ProcessorModel, SilentForAnyMidiWithoutSamples)
{
    OrrinthProcessor proc;
    proc.prepareToPlay (48000.0, 256);
    EXPECT_DOUBLE_EQ (proc.engine().sampleRate(), 48000.0);

    juce::AudioBuffer<float> buffer (2, 256);
    // Sixteen notes, 36 to 51, one on each MIDI channel, at samples 0 to 240, so they all fall
    // inside the 256-sample block.
    juce::MidiBuffer midi;
    for (int i = 0; i < 16; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (i % 16 + 1, 36 + i, (juce::uint8) 127), i * 16);
    // Asks for a hit by the second route as well, not just by MIDI.
    proc.engine().requestAudition();
    for (int block = 0; block < 4; ++block)
    {
        // Refilled before each block, so exact silence shows that processBlock clears what the
        // buffer held instead of adding to it or leaving it.
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.5f, 256);
        proc.processBlock (buffer, midi);
        EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
    }
}
