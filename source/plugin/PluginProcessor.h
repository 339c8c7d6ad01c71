#pragma once

#include "audition/CandidatePreview.h"
#include "audition/KickPlayer.h"
#include "engine/Engine.h"
#include "engine/PhaseWatch.h"
#include "history/ActionRecorder.h"
#include "metering/OutputMeter.h"
#include "metering/OutputPresence.h"
#include "persistence/RecipeTree.h"
#include "plugin/ToggleParameter.h"
#include "export/ExportJob.h"
#include "export/KickExporter.h"
#include "generate/GeneratorSettings.h"
#include "persistence/Cook.h"
#include "tools/ToolIdle.h"
#include "trigger/TriggerInput.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// The host adapter: what a host sees of the instrument (the processor overrides and the
// parameter tree), and the wiring of the core's owners behind it. It applies every tool's
// edits as host gestures, keeps the recipe tree (locks, slot count, elixir count) and sends
// the change broadcast the editor listens to. The owners do the work: SlotBank holds the
// samples, Engine plays them, LayerRenderer renders layers offline, PhaseWatch keeps the phase
// text, Cook makes elixirs.
class OrrinthProcessor : public juce::AudioProcessor,
                         public juce::ChangeBroadcaster,
                         private SlotBank::Observer,
                         private juce::AudioProcessorParameter::Listener,
                         private juce::ValueTree::Listener,
                         private juce::AsyncUpdater
{
public:
    // Whether the processor offers, after its main output, one optional stereo output bus per
    // slot (off until a host enables it) for the layers routed there by their `out`.
    enum class SlotBuses
    {
        none,
        offered
    };

    // Message thread.
    explicit OrrinthProcessor (SlotBuses = SlotBuses::none);
    ~OrrinthProcessor() override;

    //==============================================================================
    // Host-facing identity and lifecycle; the threads are the host's, as the framework says.
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override; // audio thread
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    // Any thread. A save reads the recipe as the message thread last published it (a restore
    // still waiting, if there is one) with the parameters' live values; it never touches the
    // live tree or the slots. A restore is read and checked on the calling thread and applied
    // before it returns, by the message thread's code: on another thread while the message
    // thread is held still. Should the message thread not pause within restoreWaitMs, the
    // restore waits for it instead, and saves meanwhile write the waiting recipe.
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout&) const override;
    // Audio thread: which slot buses the next blocks' buffers really carry (bit n for slot n's;
    // all of them until told otherwise). A bus its caller had nothing for plays its slot in the
    // main mix, whatever the layout says: a CLAP host hands over its ports block by block.
    void setSlotBusesGiven (std::uint32_t slots) noexcept { slotBusesGiven = slots; }

    // Message thread, before a host sees the instance: makes it a new recipe, the clean engine
    // with its safety limiter (a processor made without this starts as a recipe from before
    // the engine setting: the designed engine). The wrappers' factory calls it.
    void startNewRecipe();
    // Message thread: tells the host the output's lag with the given engine (and the trigger's).
    void reportLatency (EngineKind);

    // Any thread: the 292 parameters in host order.
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    //==============================================================================
    // The owners. Message thread, unless the owner's own method says otherwise.
    juce::AudioProcessorValueTreeState& parameterTree() noexcept { return parameters; }
    const LiveParams& params() const noexcept { return live; }
    SlotBank& slots() noexcept { return bank; }
    const SlotBank& slots() const noexcept { return bank; }
    const LayerRenderer& layers() const noexcept { return renderer; }
    Engine& engine() noexcept { return player; }
    const Engine& engine() const noexcept { return player; }
    const PhaseWatch& phase() const noexcept { return phaseWatch; }
    const Cook& cooked() const noexcept { return kitchen; }
    Cook& cooked() noexcept { return kitchen; }
    // A finished kick played once beside the hits (the formula list's preview).
    KickPlayer& kickPlayer() noexcept { return preview; }
    // Any thread, by the meter's own rules: the level of what left the last blocks.
    OutputMeter& outputMeter() noexcept { return meter; }
    // Message thread: what the status line says when what the window plays reaches nobody (no
    // block rendered lately: no audio device, or a host not running the instrument); empty
    // while the output runs.
    juce::String unheardReason() const;

    // Any thread, by its own methods' rules: the trigger that plays the stack from the kick in
    // the input bus.
    TriggerInput& trigger() noexcept { return triggerIn; }
    // Message thread: LEARN, the template taken from the last clear hits at the next block.
    void learnTriggerKick() { triggerIn.requestLearn(); }

    // Any thread: a parameter's live value in its own units (ms, Hz, dB, percent; toggles 0 or 1).
    float param (SlotKey key, int slot) const noexcept { return live.get (key, slot); }

    //==============================================================================
    // The recipe tree; message thread.
    // Slot count in use, 3..10; the tree is the truth, the bank holds its copy for every thread.
    int getActiveSlots() const;
    void setActiveSlots (int n);
    // Locks protect one setting of one slot from the tools.
    bool isLocked (const juce::String& key, int slot) const;
    void setLocked (const juce::String& key, int slot, bool locked);
    // Sets a parameter in its own units as one host gesture; unknown IDs are ignored.
    void setParamValue (const juce::String& id, float value);
    // What the tools read: the layers, the locks and the slot count as they stand.
    RecipeView recipeView() const;

    //==============================================================================
    // Loading as the user does it; message thread. A new sample starts untrimmed (unless
    // its trims are locked); a drop or browse onto a missing slot relinks it.
    bool loadSampleFromUser (int slot, const juce::File&);
    bool loadSampleIntoSlot (int slot, const juce::File&);
    // The X of a waveform box: the slot is emptied, its alternate takes too.
    void clearSlot (int slot);
    // Message thread, each an undo step: a file as another take of the slot (false when it
    // cannot be read or the slot holds 8), and take 1..7 out of it.
    bool addTakeToSlot (int slot, const juce::File&);
    void removeTake (int slot, int take);

    //==============================================================================
    // A candidate on trial, for the sample browser; message thread. It sounds in its slot with
    // the slot's settings (a new sample's trims, then aligned and phase-fixed against the stack
    // for that slot alone when asked), but it is never part of the recipe: undo steps and host
    // saves read the slot as it was, and a cook, a formula save or load, an undo or an A/B
    // switch puts the slot back first. False, with the slot as it was, when the file is unreadable.
    // A preview gain other than 1 plays the candidate's hits that much louder while it is on
    // trial (a level match); it never reaches the recipe.
    bool previewCandidate (int slot, const juce::File&, bool align, bool phase, float previewGain = 1.0f);
    // Puts the slot back exactly as it was (the same audio, the same settings); no undo step.
    void endCandidate();
    // The candidate becomes the slot's sample as one undo step ("load CORE"): what loading the
    // file and then running the tools on that slot alone gives.
    bool keepCandidate();
    const CandidatePreview& candidate() const noexcept { return trial; }

    //==============================================================================
    // Layers made from nothing; message thread. A preview puts the layer on trial in the slot
    // as a candidate is (the recipe is untouched); generating makes it the slot's sample as one
    // undo step ("generate CORE"), kept as a file under the Generated folder and marked with
    // its settings, so it can be opened and changed again.
    bool previewGenerated (int slot, const generate::Settings&);
    bool generateLayer (int slot, const generate::Settings&);
    // The settings the slot's layer was generated from, if it was.
    std::optional<generate::Settings> generatorOf (int slot) const;

    // The phase line; message thread. updatePhaseStatus does not broadcast; refreshAnalysis
    // reruns the check, and broadcasts, only when its change fingerprint moved.
    void updatePhaseStatus();
    void refreshAnalysis();

    //==============================================================================
    // The one-shot tools; message thread. Each applies its edits as host gestures, then
    // refreshes the phase line and broadcasts.
    void matchTuneToRoot (int root); // root: pitch class, 0 = C .. 11 = B; kept as the key when none was chosen
    void autoAlign();
    void fixPhase();
    void carve();
    void transmute();
    void transmuteWith (juce::Random&); // the same roll from a given generator, for reproducible tests
    // The key MATCH TUNE tunes to and the browser's fit ranks by: part of the recipe, saved with
    // it and undone with it; none until one is chosen (C is what MATCH TUNE then offers).
    std::optional<int> chosenKey(); // pitch class 0..11
    void chooseKey (int pitchClass); // one step, "KEY A"; the same key again changes nothing
    // Why the tool would change nothing now, for the status line ("FIX PHASE: needs two layers").
    juce::String toolIdleReason (tools::Tool) const;

    //==============================================================================
    // Cooking and keeping recipes; message thread. The host blob and formula files end in one
    // restore road, applyStateTree. Failures return false and leave the cook's status.
    bool cook (const ExportOptions& = {});
    // The last elixir written again as the options ask (another format, rate, level or name),
    // from the recipe it was cooked from, whatever the live recipe became: a new file under the
    // same number, the earlier file kept. False, with the cook's status, when it fails or
    // nothing was cooked yet.
    bool cookAgain (const ExportOptions&);
    // The last elixir's recipe again (as it stood at its cook; the live recipe before any
    // cook), as stems or as a multisample, into `folder` with the options (see KickExporter);
    // an existing folder is replaced only when asked.
    KickExporter::Result exportLayers (const juce::File& folder, bool replace, const ExportOptions&);
    KickExporter::Result exportInstrument (const juce::File& folder, bool replace, const ExportOptions&,
                                           KickExporter::Progress* = nullptr);
    // The multisample as above, rendered and written on a thread of its own (see ExportJob).
    std::unique_ptr<ExportJob> startInstrumentExport (const juce::File& folder, bool replace, const ExportOptions&);
    // The recipe's name for file names: the formula last loaded or saved here, else "Orrinth".
    juce::String recipeName() const;
    // The formula last loaded or saved here, by its file's name; empty before either.
    const juce::String& lastFormulaName() const noexcept { return formulaName; }
    juce::ValueTree copyRecipe(); // the parameter tree's state, "SAMPLES" rewritten, no "EMBED"
    void applyStateTree (const juce::ValueTree&);
    // With a description, the formula keeps those words on its character (LOAD's list shows them).
    bool saveFormula (const juce::File&, const juce::String& description = {});
    bool loadFormula (const juce::File&);
    // The recipe as a new instance starts (every setting at its default, no samples, no locks,
    // three layers) as one undo step, "reset to default"; the history, the other A/B side, the
    // elixir count and the engine setting (the engine and its safety limiter) stay.
    void resetToDefault();

    //==============================================================================
    // Undo, redo and A/B; message thread. Each producer action is one step: a knob or toggle
    // gesture, a lock click, a tool, a sample loaded, relinked or cleared, the slot count, a
    // formula loaded, an A/B switch or copy. Host automation is not; a host state restore
    // starts a fresh history. The history lives here, so it outlasts the editor window.
    bool undo(); // false when there is nothing to take back
    bool redo(); // false when there is nothing to do again
    const RecipeHistory& history();

    // Undo, redo, A/B and every action first finish whatever gesture is open (a knob still
    // held): that drag becomes a step of its own. A closing editor calls it too, so a gesture
    // its controls leave open never keeps the history from recording.
    void finishOpenGestures();

    // The A/B comparison: which side is live (0 A, 1 B). Switching swaps the whole recipe,
    // samples included; B starts as a copy of A. Copying A to B makes both sides alike.
    int getComparisonSide();
    void switchComparison();
    void copyAToB();

private:
    // One producer action, from its start to its end; nested actions belong to the outermost.
    // The recipe a host saves is published once the outermost ends.
    struct Action
    {
        Action (OrrinthProcessor& p, const juce::String& name) : owner (p) { owner.beginAction (name); }
        ~Action() { owner.endAction(); }
        OrrinthProcessor& owner;
    };
    void beginAction (const juce::String& name);
    void endAction() noexcept;
    void resetHistory();
    RecipeMoment captureMoment() const;
    // Writes what `target` holds; with `from`, only the parts in which `from` and `target`
    // differ (what one step changed), so later edits no step made stay as they are.
    void applyMoment (const RecipeMoment& target, const RecipeMoment* from = nullptr);
    bool moveThroughHistory (bool forward);
    // Any thread; on the message thread, a change of engine reports the latency it brings.
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    // The recipe a save reads from any thread; see getStateInformation. While `publishHolds` is
    // above zero, changes only mark it stale and the outermost holder publishes once.
    struct PublishHold
    {
        explicit PublishHold (OrrinthProcessor& p) : owner (p) { ++owner.publishHolds; }
        ~PublishHold() { owner.releasePublishHold(); }
        OrrinthProcessor& owner;
    };
    juce::ValueTree liveRecipe(); // copyRecipe without taking a waiting restore first
    void publishRecipe();
    // Lets go of one hold; the last publishes what changed meanwhile. Never throws.
    void releasePublishHold() noexcept;
    void recipeChanged();
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeRedirected (juce::ValueTree&) override;
    void writeRecipe (juce::ValueTree, juce::MemoryBlock&) const;

    // A restore from another thread waits here until the message thread takes it.
    void handleAsyncUpdate() override;
    void takePendingRestore();
    void applyRestore (const persistence::CleanRecipe&);
    void applyCleanRecipe (const persistence::CleanRecipe&);
    static std::vector<persistence::ParamBounds> boundsOf (const juce::Array<juce::AudioProcessorParameter*>&);

    // Any thread: the output buses, the main mix, then when offered one optional stereo bus per
    // slot, off by default, named after the slot (SlotBuses.cpp).
    static BusesProperties busesWithSlotOutputs (SlotBuses);
    // Any thread: the slots' buses are each off, mono or stereo; there are none or all ten.
    static bool slotOutputsSupported (const BusesLayout&);
    // Audio thread: the enabled slot buses' channels in this block's buffer into `outputs`;
    // returns how many of the buffer's first channels the main mix takes: all of them when no
    // slot bus is on, as before there were any.
    int gatherSlotOutputs (juce::AudioBuffer<float>&, SlotOutputs& outputs) const noexcept;

    void slotsChanged (bool audioChanged) override;

    // The trigger's wiring (TriggerWiring.cpp). Message thread: ready for the host's blocks.
    void prepareTrigger (double sampleRate, int samplesPerBlock);
    // Message thread: the stack's own lead from a render of its layers, and ALIGN's fit of it to
    // the learned kick.
    void updateTriggerLead();
    // Message thread: the host stopped running the plug-in.
    void stopTrigger();
    // Message thread, a few times a second while the host runs the plug-in: the latency, a kick
    // LEARN took (into the recipe, as a step), and the stack's lead again when the stack moved.
    void watchTrigger();
    // Message thread: the learned kick the recipe holds to the trigger, when it changed.
    void offerLearnedKick();
    // Audio thread: whether the block goes through the trigger (on, or a triggered note to end).
    bool triggerHeard() const noexcept;
    // Audio thread: hears the input bus before anything is written to the buffer; returns the
    // input's hits (and the note-off of a hit TRIGGER's switching off ends), to play beside the
    // host's notes.
    const juce::MidiBuffer& listenToTrigger (juce::AudioBuffer<float>&);
    // Audio thread: the input, delayed by the latency, into the main mix as INPUT MIX says.
    void mixTriggerInput (juce::AudioBuffer<float>& mainMix) noexcept;
    void applyEdits (const ToolEdits&);
    // A file into a slot as the producer loads it (a relink keeps the trims, a new sample
    // starts untrimmed), without an action of its own.
    bool placeSample (int slot, const juce::File&);
    void untrim (int slot); // unless the trims are locked
    // Puts a candidate's slot and settings back, without the phase line or a broadcast; false
    // when none was on trial.
    bool putBackCandidate();
    // The layer's audio in a file of its own for a candidate trial; rewritten at every preview.
    juce::File generatedPreviewFile (const generate::Settings&);
    juce::File previewFolder;
    // AUTO-ALIGN and FIX PHASE, each for one slot alone, their edits applied in turn.
    void fitSlot (int slot, bool align, bool phase);
    // The recipe as it stands without a candidate on trial, for the history and the saves.
    void withoutCandidate (RecipeMoment&) const;
    void withoutCandidate (juce::ValueTree& recipe) const;
    void finishTool();
    // What the exports render: the last elixir's recipe, or the live one before any cook.
    std::shared_ptr<const CookedRecipe> exportedRecipe();

    juce::AudioProcessorValueTreeState parameters;
    // What never changes after construction, so any thread may read it: the state's type, the
    // parameters' bounds for a restore and their live values by ID for a save.
    const juce::Identifier stateType { "PARAMS" };
    std::vector<persistence::ParamBounds> paramBounds;
    std::vector<std::pair<juce::String, const std::atomic<float>*>> liveValues;

    // Guards `published` and `pendingRestore`, which host threads read and write.
    juce::CriticalSection recipeLock;
    juce::ValueTree published;
    std::optional<persistence::CleanRecipe> pendingRestore;
    int restoreSerial = 0;
    static constexpr int restoreWaitMs = 2000;
    int publishHolds = 0;
    bool publishStale = false;

    LiveParams live;
    SlotBank bank { live };
    LayerRenderer renderer { bank, live };
    Engine player { bank, renderer };
    SlotOutputs slotOutputs; // this block's, audio thread only
    std::uint32_t slotBusesGiven = ~0u; // audio thread only
    PhaseWatch phaseWatch { renderer };
    Cook kitchen;
    juce::String formulaName;
    OutputMeter meter;
    OutputPresence presence;
    KickPlayer preview;
    TriggerInput triggerIn;
    juce::MidiBuffer triggerMidi; // the host's notes and the triggered ones, room made in prepare
    bool triggerWasOn = false;
    juce::uint64 triggerStack = 0; // the stack's fingerprint the lead was measured for
    bool triggerAligned = false;   // ALIGN as it was when the stack was last fitted
    juce::String offeredKick;      // the recipe's learned kick as last offered to the trigger
    // While the host runs the plug-in, a few times a second on the message thread: the latency
    // follows TRIGGER and the engine however they were switched (a host's automation arrives on
    // its audio thread, which must not post a message).
    struct TriggerLatencyWatch : juce::Timer
    {
        explicit TriggerLatencyWatch (OrrinthProcessor& p) : owner (p) {}
        ~TriggerLatencyWatch() override { stopTimer(); }
        void timerCallback() override { owner.watchTrigger(); }
        OrrinthProcessor& owner;
    } triggerLatency { *this };
    CandidatePreview trial;
    // The settings the trial changed, by ID in their own units, for saves on any thread.
    std::vector<std::pair<juce::String, float>> trialSettings; // guarded by recipeLock

    ToggleReports toggleReports { *this };
    RecipeHistory steps;
    ActionRecorder recorder { steps, [this] { return captureMoment(); } };
    bool applyingMoment = false;
    int side = 0;
    std::shared_ptr<const RecipeState> otherSide;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrrinthProcessor)
};
