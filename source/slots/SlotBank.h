#pragma once

#include "analysis/SlotAnalysis.h"
#include "params/LiveParams.h"
#include "slots/SlotAlternates.h"
#include "slots/SlotSnapshot.h"
#include "slots/SlotView.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>

// The ten slots' samples and what is known of them: display names, source paths, missing
// flags, waveform peaks, detection results, and the slot count in use. The message thread owns
// it: every load, clear and relink happens there. The audio thread reads the audio only while
// holding the sample lock (try-locked once per block); the message thread takes that lock for
// the swap of a buffer alone, so decoding and analysis never hold up playback. Offline renders
// on the message thread read the audio without the lock, since only that thread replaces it.
class SlotBank
{
public:
    static constexpr int peakBins = 512;

    // Told of changes. sampleSwapped comes under the sample lock, on the message thread, the
    // moment a slot's audio is replaced or emptied; slotsChanged comes after any change the
    // editor must show (audioChanged: a sample was installed or cleared).
    struct Observer
    {
        virtual ~Observer() = default;
        virtual void sampleSwapped (int /*slot*/) noexcept {}
        virtual void slotsChanged (bool /*audioChanged*/) {}
    };

    // Message thread.
    explicit SlotBank (const LiveParams&);

    // Message thread, while wiring: observers are told in the order they were added.
    void addObserver (Observer*);
    // Message thread, while wiring: a bank that only renders (a formula's preview) skips pitch
    // detection, which nothing in a render reads and which costs the most of a load.
    void skipPitchDetection() noexcept { detectsPitch = false; }

    //==============================================================================
    // Loading and clearing; message thread. installSample is the one road by which audio
    // enters a slot; a slot index outside 0..9 does nothing.
    bool installSample (int slot, juce::AudioFormatReader&, const juce::String& displayName, const juce::String& path);
    // Audio made in memory (a generated layer) into a slot, analysed as a decoded file is; an
    // empty buffer is refused.
    bool installAudio (int slot, juce::AudioBuffer<float>, double sampleRate, const juce::String& displayName,
                       const juce::String& path);
    // The slot's sample was made by the generator from these settings (as text); any later
    // load, clear or relink forgets them.
    void markGenerated (int slot, const juce::String& settingsText);
    bool loadSample (int slot, const juce::File&);
    void clearSample (int slot);
    void markSlotMissing (int slot, const juce::String& path);
    // A slot's sample now lives in another file (an unpacked ingredient); nothing else changes.
    void relocateSample (int slot, const juce::String& path);
    // Puts a buffer straight into a slot without decoding or analysis, the way a finished load
    // leaves it: for tests and benchmarks that build their audio in memory.
    void placeAudio (int slot, juce::AudioBuffer<float>, double sampleRate, const juce::String& name = "test");
    // True when the file brings back the slot's missing sample: the same file name, letter case aside.
    bool isRelinkOf (int slot, const juce::File&) const;

    // A slot as it stands, its audio shared rather than copied.
    SlotSnapshot snapshot (int slot) const;
    // Puts a slot back as a snapshot had it, without reading any file: the audio goes in by the
    // same swap under the sample lock as every load. Nothing happens when it already stands so.
    void restore (int slot, const SlotSnapshot&);

    void rebuildPeaks (int slot, const juce::AudioBuffer<float>&);
    // Replaces what detection found, for tests that need a given pitch or onset.
    void setAnalysis (int slot, const SlotAnalysis&);
    // Any thread: 512 absolute-peak bins over the whole buffer.
    static void computePeaks (const juce::AudioBuffer<float>&, juce::Array<float>& out);

    //==============================================================================
    // Reading; message thread (the audio thread reads audio() under the lock only).
    bool holdsSample (int slot) const;
    // No slot holds a sample or misses one: a cauldron with nothing in it yet.
    bool isEmpty() const;
    bool isSlotMissing (int slot) const;
    juce::String getSlotSampleName (int slot) const;
    juce::String getSlotPath (int slot) const;
    juce::String getSlotMissingName (int slot) const;
    juce::String getSlotGenerator (int slot) const; // the generator's settings text, or empty
    int countMissingSlots() const; // among the active slots
    const juce::Array<float>& getSlotPeaks (int slot) const;
    const SlotAnalysis& analysis (int slot) const;
    const SlotAudio& audio (int slot) const noexcept { return slots[(size_t) slot] != nullptr ? *slots[(size_t) slot] : emptyAudio; }
    int sampleGeneration() const noexcept { return generation; } // moves on every install and clear

    // What the strip shows of the detected pitch, the slot's tune applied: "A1 +12c",
    // "unpitched", or empty for an empty slot; and the usable pitch in Hz, else 0.
    juce::String getSlotPitchText (int slot) const;
    double getSlotPitchHz (int slot) const;
    // The slot on the time axis all strips share, and that axis's length.
    SlotView getSlotView (int slot) const;
    double getViewWindowMs() const;

    //==============================================================================
    // The slot count in use, 3..10; the recipe tree is the truth, this its copy for every
    // thread. Any thread reads; the message thread stores.
    int activeCount() const noexcept { return active.load (std::memory_order_relaxed); }
    void storeActiveCount (int n) noexcept;
    // Any thread: moves on each time the slot falls above the count, so the player can end its
    // hit even when the slot is back before the player looked.
    juce::uint32 removals (int slot) const noexcept { return removed[(size_t) slot].load(); }

    // Audio thread: try-locked around each block. Message thread: held around a swap.
    juce::SpinLock& sampleLock() const noexcept { return lock; }

    // Every format a slot reads (WAV, AIFF, FLAC, Ogg Vorbis, MP3); message thread.
    juce::AudioFormatManager& formats() noexcept { return formatManager; }

    // The slots' alternate takes (the methods say which thread).
    SlotAlternates& alternates() noexcept { return takes; }
    const SlotAlternates& alternates() const noexcept { return takes; }

    // Message thread: runs `swap` under the sample lock, where the alternates hand their buffers
    // to the audio thread; the slot's hit stops as on a sample swap, and observers are told.
    template <typename Swap>
    void swapTakes (int slot, Swap&& swap)
    {
        {
            const juce::SpinLock::ScopedLockType hold (lock);
            swap();
            for (auto* o : observers)
                o->sampleSwapped (slot);
        }
        changed (true);
    }

private:
    void swapAudio (int slot, std::shared_ptr<const SlotAudio>& audio);
    void changed (bool audioChanged);

    const LiveParams& params;
    mutable juce::SpinLock lock;
    // Replaced whole, never changed in place: snapshots may share them.
    std::array<std::shared_ptr<const SlotAudio>, numSlots> slots;
    static const SlotAudio emptyAudio;
    std::atomic<int> active { minActiveSlots };
    std::array<std::atomic<juce::uint32>, numSlots> removed {};

    std::array<juce::String, numSlots> names;
    std::array<juce::String, numSlots> paths;
    std::array<juce::String, numSlots> generators;
    std::array<bool, numSlots> missing {};
    std::array<juce::Array<float>, numSlots> peaks;
    std::array<SlotAnalysis, numSlots> analyses {};
    int generation = 0;
    bool detectsPitch = true;

    juce::AudioFormatManager formatManager;
    juce::Array<Observer*> observers;
    SlotAlternates takes { *this };
};
