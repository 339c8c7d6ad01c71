#pragma once

#include "analysis/SlotAnalysis.h"
#include "analysis/SlotView.h"
#include "processor/ParameterIds.h"
#include "processor/SlotFX.h"
#include "processor/Voice.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

// The instrument: owner of the slots, the parameter tree, the playback state, the analysis
// results and the cooked elixir. The editor and the command-line tool only read and command it.
class OrrinthProcessor : public juce::AudioProcessor,
                         public juce::ChangeBroadcaster
{
public:
    static constexpr int numSlots = 10;
    static constexpr int minActiveSlots = 3;

    OrrinthProcessor();
    ~OrrinthProcessor() override;

    //==============================================================================
    // Host-facing identity and lifecycle.
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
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
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout&) const override;

    //==============================================================================
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    // Slot count in use, 3..10; the tree is the truth, `activeSlots` its audio-side copy.
    int getActiveSlots() const;
    void setActiveSlots (int n);
    static int limitActiveSlots (int n);

    // Locks protect one setting of one slot from the tools; stored in the recipe tree.
    bool isLocked (const juce::String& key, int slot) const;
    void setLocked (const juce::String& key, int slot, bool locked);
    // Sets a parameter in its own units as one host gesture; unknown IDs are ignored.
    void setParamValue (const juce::String& id, float value);
    // The slot whose layer decides the kick's length (source/tools/LengthRuling.cpp); -1 when none is audible.
    int lengthRulingSlot() const;

    //==============================================================================
    // Onset and pitch detection (source/analysis).
    static int detectOnset (const juce::AudioBuffer<float>&);
    static void detectPitch (const juce::AudioBuffer<float>&, double sampleRate, int onsetSample, SlotAnalysis&);
    juce::String getSlotPitchText (int slot) const;
    double getSlotPitchHz (int slot) const;

    //==============================================================================
    // Sample slots (source/analysis/SampleSlots.cpp), message thread only. installSample is
    // the one road by which audio enters a slot; a slot index outside 0..9 does nothing.
    static constexpr int peakBins = 512;

    bool installSample (int slot, juce::AudioFormatReader&, const juce::String& displayName, const juce::String& path);
    bool loadSample (int slot, const juce::File&);
    bool loadSampleFromUser (int slot, const juce::File&);   // also resets unlocked trims
    bool loadSampleIntoSlot (int slot, const juce::File&);   // a drop or browse: relinks a missing sample
    void clearSample (int slot);
    void markSlotMissing (int slot, const juce::String& path);
    void rebuildPeaks (int slot, const juce::AudioBuffer<float>&);
    static void computePeaks (const juce::AudioBuffer<float>&, juce::Array<float>& out);

    bool isSlotMissing (int slot) const;
    juce::String getSlotSampleName (int slot) const;
    juce::String getSlotPath (int slot) const;
    juce::String getSlotMissingName (int slot) const;
    int countMissingSlots() const;
    const juce::Array<float>& getSlotPeaks (int slot) const;
    SlotView getSlotView (int slot) const;
    double getViewWindowMs() const;

    // Phase check (source/analysis/PhaseCheck.cpp). updatePhaseStatus does not broadcast;
    // refreshAnalysis reruns it, and broadcasts, only when its change fingerprint moved.
    void updatePhaseStatus();
    void refreshAnalysis();

    //==============================================================================
    // Layer shaping and rendering (source/processor).
    static constexpr float ownOffset = -1000000.0f; // renderSlotMono: use the slot's own time offset
    static constexpr int ownPolarity = -1;          // renderSlotMono: use the slot's own polarity

    double tuneMultiplier (int slot) const;
    float punchGain (double seconds) const;
    LayerGeom computeLayerGeom (int slot) const;
    void fillLayerShaping (LayerParams&, int slot, double outputRate) const;
    bool layerStep (const LayerParams&, LayerRunner&, double t, double& readIndex, float& edgeGain,
                    float& envelope, double& step) const;
    double layerEndSeconds (int slot, const LayerGeom&, double preRoll) const;
    double computeCutoffSamples (double outputRate) const;
    bool slotAudible (int slot) const;
    std::vector<float> renderSlotMono (int slot, int numSamples, float offsetMs, int polarity) const;
    // The same render into a caller's buffer, so repeated renders reuse one allocation.
    void renderSlotMonoInto (std::vector<float>& out, int slot, int numSamples, float offsetMs, int polarity) const;
    void renderSlotStereoInto (juce::AudioBuffer<float>& out, int slot, double outputRate) const;

    // Source samples skipped at a hit's start by a negative time offset, at nominal pitch.
    double preRollFor (int slot, float offsetMs) const;
    // How long a slot's layer lasts from the trigger, including a positive offset's delay;
    // 0 when it cannot play. The length ruling takes the Base's or the longest of these.
    double slotSoundingSeconds (int slot) const;

    // Playback (source/processor/PlaybackEngine.cpp); audio thread only.
    void trigger (float velocity);
    void renderSegment (juce::AudioBuffer<float>& buffer, int start, int numSamples);
    void renderRelease (Voice&, int slot, float* left, float* right, int numSamples, float master);

    //==============================================================================
    // The one-shot tools (source/tools). Each skips locked settings, writes every change as
    // one host gesture, then refreshes the phase line and broadcasts.
    void matchTuneToRoot (int root); // root: pitch class, 0 = C .. 11 = B
    void autoAlign();
    void fixPhase();
    void carve();
    void transmute();
    void transmuteWith (juce::Random&); // the same roll from a given generator, for reproducible tests
    double onsetTimeMs (int slot) const;

    //==============================================================================
    // Cooking and keeping recipes (source/persistence), message thread. cook() renders the
    // stack into a new elixir WAV; the host blob and formula files end in one restore road,
    // applyStateTree. Failures return false or empty text and leave `cookStatus`; none throws.
    enum class CookStatus { ok = 0, empty = 2, silent = 3, writeFailed = 4 };

    bool cook();
    juce::File getElixirFolder() const;
    juce::String writeElixirFile (const juce::AudioBuffer<float>&, double sampleRate) const;
    juce::String exportElixir() const;        // the last elixir's path while its file exists
    juce::String getCookStatusMessage() const; // status-line text after a failed cook; empty after success
    // The cook's length: the ruling, except that a Base which counts but cannot sound passes
    // the ruling on to the other layers (live playback keeps the plain ruling).
    double cookLengthSamples (double outputRate) const;
    // Pieces of the length ruling, shared by computeCutoffSamples and the cook (LayerShaping.cpp).
    bool countsForLength (int slot) const;
    double longestLayerSamples (double outputRate) const; // over slots 1.. that count

    juce::File getIngredientsFolder() const;
    juce::ValueTree copyRecipe(); // the parameter tree's state, "SAMPLES" rewritten, no "EMBED"
    void applyStateTree (const juce::ValueTree&);
    bool loadEmbeddedSample (int slot, const juce::String& base64Flac, const juce::String& storedPath);
    bool saveFormula (const juce::File&);
    bool loadFormula (const juce::File&);

    // Serialises saving and restoring the recipe when a host calls them off the message thread.
    juce::CriticalSection recipeLock;

    // A parameter's live value in its own units (ms, Hz, dB, percent; bools read 0 or 1).
    float param (SlotKey key, int slot) const noexcept { return liveValues[(size_t) key][(size_t) slot]->load (std::memory_order_relaxed); }
    float masterValue() const noexcept { return liveMaster->load (std::memory_order_relaxed); }
    float punchValue() const noexcept { return livePunch->load (std::memory_order_relaxed); }

    //==============================================================================
    juce::AudioProcessorValueTreeState parameters;

    juce::SpinLock sampleLock;
    std::array<Voice, numSlots> voices;
    std::atomic<int> activeSlots { minActiveSlots };

    std::array<juce::String, numSlots> slotNames;
    std::array<juce::String, numSlots> slotPaths;
    std::array<bool, numSlots> slotMissing {};
    std::array<juce::Array<float>, numSlots> slotPeaks;
    std::array<SlotAnalysis, numSlots> slotAnalysis {};

    int sampleGeneration = 0;
    juce::uint64 analysisHash = 0;
    juce::String phaseStatus;

    juce::Array<float> elixirPeaks;
    juce::String elixirName;
    juce::String elixirPath;
    int cookStatus = 2;

    juce::AudioFormatManager formatManager;

    std::atomic<bool> auditionPending { false };
    std::atomic<int> triggerCount { 0 };
    double hostSampleRate = 44100.0;
    double cutoffSamples = 0.0;
    double fadeStartSamples = 0.0;

private:
    void finishTool();

    struct CutoffPair
    {
        double cutoff, fadeStart;
    };

    // Fills the layer's shaping values and prepares its effects: the one setup every renderer,
    // live or offline, performs before its sample loop.
    void prepareLayer (LayerParams&, SlotFX&, int slot, double outputRate, const LayerGeom&,
                       const CutoffPair* cutoff, float amplitude, float offsetMs) const;

    std::array<std::array<std::atomic<float>*, numSlots>, numSlotKeys> liveValues {};
    std::atomic<float>* liveMaster = nullptr;
    std::atomic<float>* livePunch = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrrinthProcessor)
};
