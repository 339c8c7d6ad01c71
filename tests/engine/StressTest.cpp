#include "AudioThreadAudit.h"
#include "SlotTestSupport.h"
#include "TestAudio.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

// Minutes of audio through a ten-slot stack on a real audio thread, with dense note-ons and
// random block sizes, while the message thread does at the same time everything a user and a
// host can: loads, clears, the slot count, every tool, cooking, the host state and formulas.
// The audio stays finite and bounded and the audio thread never allocates nor locks. Run under
// ThreadSanitizer by scripts/tsan.sh, this is also where a race between the two shows up.
namespace
{
constexpr juce::int64 seed = 0x5eed2024;

// The loudest a block can rightly get, every setting at the top of its range:
//   1        sample peak (the files are written at 0.8; the lossy decoders stay below 1)
//   x 3      absolute sum of the interpolation kernel (windowed sinc, 8 zero crossings, ~2.6)
//   x 3.98   +12 dB gain
//   x 680    product of the absolute sums of the five filter stages' impulse responses at
//            their worst settings and rates (high-pass 2.43, low-pass 2.04, low shelf 4.30,
//            mid peak 4.82, high shelf 6.62): no input can pass a stage louder than that.
//            Drive (ceiling 1 / tanh(-24 dB x 1.075) < 15) and clip (ceiling 1) only lower it.
//   x 1      envelope, punch, mix squared and velocity
//   x 1.25   master
//   x 20     ten slots, each playing a hit and the 4 ms tail of the one it cut
// = about 2e5. Loose, but a filter gone unstable, a read outside its buffer or a NaN leaves
// it behind within a few samples.
constexpr float outputBound = 1.0f * 3.0f * 3.98f * 680.0f * 1.25f * 20.0f;

constexpr int maxBlock = 4096;

// A host stops playback, changes the bus layout or rate and prepares again; never while a
// block runs.
struct Phase
{
    double rate;
    int channels;
};
constexpr Phase phases[] { { 48000, 2 }, { 44100, 1 }, { 96000, 2 }, { 48000, 1 }, { 44100, 2 }, { 96000, 1 } };

// At least four minutes of audio in all (a phase also lasts until each operation ran once);
// under a sanitizer, which is 5 to 20 times slower, at least 48 seconds.
constexpr double secondsPerPhase = ORRINTH_UNDER_SANITIZER ? 8.0 : 40.0;

struct AudioReport
{
    juce::int64 samples = 0;
    int badSamples = 0;
    juce::int64 firstBadAt = -1;
    float firstBadValue = 0.0f;
    float peak = 0.0f;
    audit::Counts counts;
};

// The audio thread of one phase: blocks of 1 to 4096 samples with a note-on (and its ignored
// note-off) every 1 to 40 ms of audio at a random velocity, until told to stop. Everything it
// needs is allocated before the audit opens.
class AudioRun
{
public:
    AudioRun (OrrinthProcessor& p, const Phase& phase, juce::int64 rngSeed, juce::int64 targetSamples)
        : proc (p), channels (phase.channels), rate (phase.rate), rng (rngSeed), target (targetSamples)
    {
        // Sized through setSize, whose sums the later shrinking and growing calls repeat: a
        // stereo buffer constructed at full size is a few bytes short of what setSize asks
        // for at that size, and would be reallocated on the audio thread.
        buffer.setSize (channels, maxBlock);
        midi.ensureSize (8192);
        thread = std::thread ([this] { play(); });
    }

    ~AudioRun() { finish(); }

    bool reachedTarget() const { return reached.load(); }

    // Lets the audio thread render a few more blocks, so that the next operation really
    // overlaps with it whatever the scheduler does.
    void letRun (int blocksMore) const
    {
        const auto until = blocks.load() + blocksMore;
        while (blocks.load() < until)
            std::this_thread::yield();
    }

    AudioReport finish()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
        return report;
    }

private:
    void play()
    {
        const auto samplesPerMs = rate / 1000.0;
        juce::int64 now = 0, nextNote = 0;
        const audit::Scope scope;
        while (! stop.load())
        {
            const auto n = 1 + rng.nextInt (maxBlock);
            buffer.setSize (channels, n, false, false, true);
            midi.clear();
            for (; nextNote < now + n; nextNote += juce::jmax<juce::int64> (1, (juce::int64) ((1.0 + 39.0 * rng.nextDouble()) * samplesPerMs)))
            {
                const auto pos = (int) (nextNote - now);
                const juce::uint8 on[] { (juce::uint8) (0x90 | rng.nextInt (16)), (juce::uint8) rng.nextInt (128), (juce::uint8) (1 + rng.nextInt (127)) };
                const juce::uint8 off[] { (juce::uint8) (0x80 | (on[0] & 0x0F)), on[1], 64 };
                midi.addEvent (on, 3, pos);
                midi.addEvent (off, 3, juce::jmin (pos + 1, n - 1));
            }

            proc.processBlock (buffer, midi);
            check (now, n);

            now += n;
            report.samples = now;
            if (now >= target)
                reached = true;
            ++blocks;
            // A host's audio thread waits for the device between two blocks. One that never
            // pauses would starve the message thread, whose sample swaps need the lock free
            // between two blocks.
            std::this_thread::yield();
        }
        report.counts = scope.counts();
    }

    void check (juce::int64 blockStart, int n)
    {
        for (int c = 0; c < channels; ++c)
        {
            const auto* data = buffer.getReadPointer (c);
            for (int i = 0; i < n; ++i)
            {
                const auto magnitude = std::abs (data[i]);
                if (magnitude <= outputBound) // false for NaN too
                    report.peak = juce::jmax (report.peak, magnitude);
                else if (report.badSamples++ == 0)
                {
                    report.firstBadAt = blockStart + i;
                    report.firstBadValue = data[i];
                }
            }
        }
    }

    OrrinthProcessor& proc;
    const int channels;
    const double rate;
    juce::Random rng;
    const juce::int64 target;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    AudioReport report;
    std::atomic<bool> stop { false }, reached { false };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};

// Ten samples and more in every format a slot accepts, at several rates, lengths and channel
// counts, written by the real encoders (MP3 has none here: a committed fixture).
juce::Array<juce::File> writeSamples (const juce::File& folder)
{
    const char* extensions[] { "wav", "aiff", "flac", "ogg" };
    const double rates[] { 44100, 48000, 96000, 22050 };
    juce::Array<juce::File> files;
    for (int i = 0; i < 12; ++i)
    {
        const auto rate = rates[(i + i / 4) % 4];
        const auto file = folder.getChildFile ("layer" + juce::String (i) + "." + extensions[i % 4]);
        const auto audio = testaudio::decayingSine (1 + (i / 2) % 2, (int) ((0.1 + 0.05 * i) * rate), rate, 40.0 + 15.0 * i, 0.8f);
        if (testaudio::writeAudioFile (file, audio, rate, i % 4 == 3 ? 16 : 24))
            files.add (file);
    }
    files.add (slottest::fixture ("kick55-48k-stereo-vbr.mp3"));
    return files;
}

struct Operation
{
    const char* name;
    std::function<void()> run;
    int count = 0;
};
} // namespace

TEST (ConcurrencyStress, MinutesOfDenseHitsWhileTheMessageThreadDoesEverything)
{
    SCOPED_TRACE ("stress seed " + juce::String::toHexString (seed).toStdString());

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto folder = home.getChildFile ("StressSamples");
    ASSERT_TRUE (folder.createDirectory());
    const auto files = writeSamples (folder);
    ASSERT_EQ (files.size(), 13);
    const auto formula = home.getChildFile ("Stress.kickformula");

    OrrinthProcessor proc;
    proc.setActiveSlots (numSlots);
    for (int slot = 0; slot < numSlots; ++slot)
        ASSERT_TRUE (proc.slots().loadSample (slot, files[slot]));

    juce::Random rng (seed);
    auto anySlot = [&] { return rng.nextInt (numSlots); };
    auto anyFile = [&] { return files[rng.nextInt (files.size())]; };
    juce::MemoryBlock lastState;
    proc.getStateInformation (lastState);

    std::vector<Operation> operations {
        { "load two slots", [&]
          {
              for (int k = 0; k < 2; ++k)
              {
                  const auto slot = anySlot();
                  const auto file = anyFile();
                  switch (rng.nextInt (3))
                  {
                      case 0: EXPECT_TRUE (proc.slots().loadSample (slot, file)); break;
                      case 1: EXPECT_TRUE (proc.loadSampleFromUser (slot, file)); break;
                      default: EXPECT_TRUE (proc.loadSampleIntoSlot (slot, file)); break;
                  }
              }
          } },
        { "clear or lose a slot", [&]
          {
              const auto slot = anySlot();
              if (rng.nextBool())
                  proc.slots().clearSample (slot);
              else
                  proc.slots().markSlotMissing (slot, anyFile().getFullPathName());
          } },
        { "slot count", [&] { proc.setActiveSlots (minActiveSlots + rng.nextInt (8)); } },
        { "match tune", [&] { proc.matchTuneToRoot (rng.nextInt (12)); } },
        { "auto-align", [&] { proc.autoAlign(); } },
        { "fix phase", [&] { proc.fixPhase(); } },
        { "carve", [&] { proc.carve(); } },
        { "transmute", [&] { proc.transmuteWith (rng); } },
        { "cook", [&]
          {
              // Fails, rightly, while nothing audible is loaded; the file is not kept either way.
              if (proc.cook())
              {
                  EXPECT_TRUE (juce::File (proc.cooked().elixirPath()).deleteFile());
              }
          } },
        { "host state", [&]
          {
              // Saves the recipe and restores the one saved the time before, as a host
              // switching between two projects would.
              juce::MemoryBlock now;
              proc.getStateInformation (now);
              proc.setStateInformation (lastState.getData(), (int) lastState.getSize());
              lastState = now;
          } },
        { "formula", [&]
          {
              EXPECT_TRUE (proc.saveFormula (formula));
              EXPECT_TRUE (proc.loadFormula (formula));
          } },
        { "automation", [&]
          {
              const auto& params = proc.getParameters();
              for (int k = 0; k < 5; ++k)
                  params[rng.nextInt (params.size())]->setValueNotifyingHost (rng.nextFloat());
          } },
        { "audition and analysis", [&]
          {
              proc.engine().requestAudition();
              proc.refreshAnalysis();
              proc.dispatchPendingMessages();
          } },
    };

    double seconds = 0.0;
    float peak = 0.0f;
    for (size_t p = 0; p < std::size (phases); ++p)
    {
        const auto& phase = phases[p];
        SCOPED_TRACE (juce::String (phase.rate) + " Hz, " + (phase.channels == 1 ? "mono" : "stereo"));
        auto layout = proc.getBusesLayout();
        layout.outputBuses.getReference (0) = phase.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        ASSERT_TRUE (proc.setBusesLayout (layout));
        proc.prepareToPlay (phase.rate, maxBlock);

        AudioRun audio (proc, phase, seed + (juce::int64) p + 1, (juce::int64) (secondsPerPhase * phase.rate));
        // Every operation at least once per phase, each round in an order of its own.
        std::vector<size_t> order (operations.size());
        for (int round = 0; round == 0 || ! audio.reachedTarget(); ++round)
        {
            for (size_t i = 0; i < order.size(); ++i)
            {
                const auto j = (size_t) rng.nextInt ((int) i + 1);
                order[i] = order[j];
                order[j] = i;
            }
            for (const auto i : order)
            {
                operations[i].run();
                ++operations[i].count;
                audio.letRun (2);
            }
        }
        const auto report = audio.finish();

        EXPECT_EQ (report.badSamples, 0) << "first at sample " << report.firstBadAt << ": " << report.firstBadValue;
        EXPECT_EQ (report.counts.allocations, 0);
        EXPECT_EQ (report.counts.lockCalls, 0);
        seconds += (double) report.samples / phase.rate;
        peak = juce::jmax (peak, report.peak);
    }

    for (const auto& op : operations)
        EXPECT_GE (op.count, (int) std::size (phases)) << op.name;
    // A note-on every 20 ms on average; a few fall into blocks skipped for a sample swap.
    EXPECT_GT (proc.engine().triggerCount(), (int) (seconds * 25.0));
    EXPECT_GT (peak, 0.0f);

    RecordProperty ("audioSeconds", juce::String (seconds, 1).toStdString());
    RecordProperty ("peak", juce::String (peak, 3).toStdString());
    RecordProperty ("hits", proc.engine().triggerCount());
    folder.deleteRecursively();
    formula.deleteFile();
}
