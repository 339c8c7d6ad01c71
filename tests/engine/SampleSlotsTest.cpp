/*
 * Loads audio into the processor's slots, from real files and from synthetic readers, and checks
 * what each slot then holds: samples, rate, peaks, onset and pitch, name, path and missing state.
 * Most tests build a fresh processor per case, act through slots() or the processor's own load
 * calls, and read the result back through slots(). The generation counter and the broadcast count
 * serve as witnesses that a change was published, or that a refused one left no trace. Damaged
 * files are made by patching the bytes of good ones, and afterwards the processor must still
 * render finite output. Further tests cover trims, relinking, slot index limits and the view
 * window.
 */
#include "SlotTestSupport.h"
#include "TestAudio.h"
#include "analysis/AudioFiles.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using slottest::BroadcastCounter;
using slottest::SyntheticReader;
using slottest::silenceThenKick;
using slottest::writeKick;

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

// The result of the read is not checked, so an unreadable file gives an empty block, in which
// findChunk then finds nothing.
juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock m;
    f.loadFileAsData (m);
    return m;
}

// Returns the file it was given, so a test case can be written to disk and listed in one
// expression.
juce::File writeBytes (const juce::File& f, const void* data, size_t size)
{
    f.replaceWithData (data, size);
    return f;
}

// Offset of a four-letter chunk id in a file's bytes, or -1.
int findChunk (const juce::MemoryBlock& m, const char* id)
{
    const auto* d = static_cast<const char*> (m.getData());
    // Compares at each byte offset instead of walking the chunks, so the first match counts
    // wherever it lies. Writing the bound as i + 4 keeps it correct for blocks shorter than four
    // bytes, where a subtraction from the unsigned size would wrap.
    for (size_t i = 0; i + 4 <= m.getSize(); ++i)
        if (std::memcmp (d + i, id, 4) == 0)
            return (int) i;
    return -1;
}

// Low byte first, as WAV headers store numbers: 4000 is 0x0FA0 and becomes A0 0F. The caller must
// make sure that both bytes lie inside the block.
void putLE16 (juce::MemoryBlock& m, int at, int v) { m[(size_t) at] = (char) (v & 0xff); m[(size_t) at + 1] = (char) ((v >> 8) & 0xff); }
// High byte first, as AIFF headers store numbers: 30000 is 0x7530 and becomes 75 30.
void putBE16 (juce::MemoryBlock& m, int at, int v) { m[(size_t) at] = (char) ((v >> 8) & 0xff); m[(size_t) at + 1] = (char) (v & 0xff); }
// Takes an unsigned value, so sizes and rates above the signed range could be written too.
// 2000000000 is 0x77359400 and becomes 00 94 35 77.
void putLE32 (juce::MemoryBlock& m, int at, juce::uint32 v)
{
    for (int k = 0; k < 4; ++k)
        m[(size_t) at + (size_t) k] = (char) ((v >> (8 * k)) & 0xff);
}

// Everything the slot holds, to tell whether a failed load touched it.
struct SlotLook
{
    juce::String name, path;
    bool missing;
    int channels, samples, generation, peakCount;
    double rate;
    // Holds channel 0 at the middle of the sample, not its first value; an empty slot gives 0. The
    // middle is more telling, since the test sounds begin with silence.
    float firstValue;

    // Copies values out, so the snapshot stays valid when a later load replaces the slot's audio.
    // The generation belongs to the whole bank: a load into another slot would also make two
    // snapshots differ.
    static SlotLook of (const OrrinthProcessor& p, int slot)
    {
        const auto& v = p.slots().audio (slot);
        return { p.slots().getSlotSampleName (slot), p.slots().getSlotPath (slot), p.slots().isSlotMissing (slot),
                 v.sample.getNumChannels(), v.sample.getNumSamples(), p.slots().sampleGeneration(),
                 p.slots().getSlotPeaks (slot).size(), v.sampleRate,
                 v.sample.getNumSamples() > 0 ? v.sample.getSample (0, v.sample.getNumSamples() / 2) : 0.0f };
    }

    // Exact comparison of the floating-point fields is intended, as data that was not touched must
    // be identical to the last bit.
    bool operator== (const SlotLook& o) const
    {
        return name == o.name && path == o.path && missing == o.missing && channels == o.channels && samples == o.samples
               && generation == o.generation && peakCount == o.peakCount && rate == o.rate && firstValue == o.firstValue;
    }
};

// An empty buffer counts as finite, so callers that need audio to be present must check the size
// themselves.
bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (c, i)))
                return false;
    return true;
}

// One hit played by the host road; the instrument's output must stay finite whatever it holds.
bool playsFinite (OrrinthProcessor& proc)
{
    // Eight blocks of 512 are 4096 samples, about 93 ms at 44.1 kHz. The MIDI buffer is cleared
    // after the first block, otherwise the note would strike again in each one.
    proc.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> out (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
    bool finite = true;
    for (int block = 0; block < 8; ++block)
    {
        proc.processBlock (out, midi);
        midi.clear();
        finite = finite && allFinite (out);
    }
    return finite;
}
} // namespace

//==============================================================================
TEST (SampleSlots, EveryFormatDecodesFromARealFileWithExactLengthAndRate)
{
    testaudio::TempFolder tmp;
    // Committed files are fixtures that cannot be written here, so their bit depth stays 0 and is
    // never used. The expected lengths are half a second at the file's rate, for example 0.5 x
    // 96000 = 48000.
    struct Case { juce::String file; double rate; int channels, bits; bool committed; int expectedLength; };
    const Case cases[] {
        { "kick.wav",  44100.0, 1, 16, false, 22050 },
        { "kick.aiff", 48000.0, 2, 24, false, 24000 },
        { "kick.flac", 96000.0, 2, 24, false, 48000 },
        { "kick.ogg",  44100.0, 2, 16, false, 22050 },
        // MP3 is decoded through libmpg123; lame recorded the encoder delay and padding, so the
        // lengths and the onset come out as in the source signal (see tests/fixtures).
        { "kick55-44k1-mono-cbr.mp3",  44100.0, 1, 0, true, 22050 },
        { "kick55-48k-stereo-vbr.mp3", 48000.0, 2, 0, true, 24000 },
        { "kick55-22k05-mono.mp3",     22050.0, 1, 0, true, 11025 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.toStdString());
        auto file = c.committed ? slottest::fixture (c.file) : tmp.file (c.file);
        if (! c.committed)
        {
            ASSERT_TRUE (testaudio::writeAudioFile (file, silenceThenKick (c.channels, 0.5, c.rate), c.rate, c.bits));
        }

        OrrinthProcessor proc;
        ASSERT_TRUE (proc.slots().loadSample (1, file));
        const auto& v = proc.slots().audio (1);
        EXPECT_EQ (v.sample.getNumChannels(), c.channels);
        EXPECT_EQ (v.sample.getNumSamples(), c.expectedLength);
        EXPECT_DOUBLE_EQ (v.sampleRate, c.rate);
        EXPECT_EQ (proc.slots().getSlotSampleName (1), file.getFileNameWithoutExtension());
        EXPECT_EQ (proc.slots().getSlotPath (1), file.getFullPathName());
        EXPECT_FALSE (proc.slots().isSlotMissing (1));

        // Level, onset and pitch survive every codec.
        ASSERT_EQ (proc.slots().getSlotPeaks (1).size(), 512);
        float loudest = 0;
        for (auto p : proc.slots().getSlotPeaks (1))
            loudest = std::max (loudest, p);
        // The loudest point is the first crest of the 55 Hz tone, a quarter cycle or about 4.5 ms
        // after the onset. The decay has reached e^(-0.036) there, so the expected peak is about
        // 0.482 and not 0.5.
        EXPECT_NEAR (loudest, 0.5f * std::exp (-8.0f * 0.25f / 55.0f), 0.03f);
        // The hit follows 50 ms of silence, which is sample 2205 at 44.1 kHz. Dividing by the
        // file's rate lets one tolerance of half a millisecond serve all the rates.
        EXPECT_NEAR (1000.0 * proc.slots().analysis (1).onsetSample / c.rate, 50.0, 0.5);
        EXPECT_NEAR (proc.slots().analysis (1).pitchHz, 55.0, 0.2);
        // 55 Hz is three octaves below 440 Hz, so this text implies a naming in which 440 Hz is
        // A3.
        EXPECT_EQ (proc.slots().getSlotPitchText (1), "A0");

        if (c.channels == 2) // the right channel is the left one at 0.8
        {
            // 60 ms is 10 ms into the hit, so the channels are compared where there is sound and
            // not in the leading silence, where any ratio would pass.
            const auto i = (int) (0.06 * c.rate);
            EXPECT_NEAR (v.sample.getSample (1, i), 0.8f * v.sample.getSample (0, i), 0.02f);
        }
    }
}

TEST (SampleSlots, Mp3WithoutEncoderTagKeepsTheEncoderDelayAndPadding)
{
    // Without lame's tag nothing in the file says how much silence the encoder added, so the
    // sample is longer by at most the delay plus one frame, and the hit starts that much later.
    OrrinthProcessor proc;
    ASSERT_TRUE (proc.slots().loadSample (0, slottest::fixture ("kick55-44k1-mono-notag.mp3")));
    const auto length = proc.slots().audio (0).sample.getNumSamples();
    EXPECT_GE (length, 22050);
    EXPECT_LE (length, 22050 + 1105 + 1152);
    // 2208 is the onset taken for the source signal, three samples after the 50 ms mark at 2205.
    // What remains is the silence added in front, which may be nothing but never negative.
    const auto delay = proc.slots().analysis (0).onsetSample - 2208;
    EXPECT_GE (delay, 0);
    EXPECT_LE (delay, 1105 + 576);
    EXPECT_EQ (proc.slots().getSlotPitchText (0), "A0");
}

TEST (SampleSlots, LongFilesAreCutToTenSecondsAndTheRestIsNeverRead)
{
    testaudio::TempFolder tmp;

    // A 20 s file at 48 kHz keeps its first 480,000 samples, as they are in the file.
    juce::AudioBuffer<float> ramp (1, 960000);
    // The ramp repeats after 1000 samples and climbs by 0.001 per sample. A read that is off by
    // one sample misses the 1e-5 tolerance a hundredfold, except for the larger jump at the wrap,
    // which indices 999 and 1000 straddle.
    for (int i = 0; i < ramp.getNumSamples(); ++i)
        ramp.setSample (0, i, (float) ((i % 1000) - 500) / 1000.0f);
    const auto wav = tmp.file ("twenty seconds.wav");
    ASSERT_TRUE (testaudio::writeAudioFile (wav, ramp, 48000.0, 24));
    OrrinthProcessor proc;
    ASSERT_TRUE (proc.slots().loadSample (0, wav));
    const auto& kept = proc.slots().audio (0).sample;
    ASSERT_EQ (kept.getNumSamples(), 480000);
    for (const int i : { 0, 1, 999, 1000, 250001, 479999 })
        EXPECT_NEAR (kept.getSample (0, i), ramp.getSample (0, i), 1e-5f) << i;

    // The rate counted for the limit is capped at 768 kHz, and below 1 Hz the limit is 10.
    struct Case { double rate; juce::int64 length; int kept; };
    // The limit is ten seconds' worth of samples. At 0.5 Hz that would be 5, but the floor makes
    // it 10; five samples at 0.999 Hz are under the floor and stay whole; 44.1 kHz allows 441,000,
    // so 300,000 pass uncut; 4 GHz is counted as 768 kHz and gives 7,680,000.
    for (const auto c : { Case { 0.5, 1000, 10 }, Case { 0.999, 5, 5 }, Case { 1.0, 1000, 10 }, Case { 44100.0, 300000, 300000 },
                          Case { 768000.0, 8000000, 7680000 }, Case { 4.0e9, 100000000, 7680000 } })
    {
        SCOPED_TRACE (c.rate);
        SyntheticReader reader (c.rate, 1, c.length);
        ASSERT_TRUE (proc.slots().installSample (2, reader, "synthetic", "/nowhere/synthetic.wav"));
        EXPECT_EQ (proc.slots().audio (2).sample.getNumSamples(), c.kept);
        // The reader's own count shows that the surplus is not decoded and thrown away but never
        // requested.
        EXPECT_EQ (reader.samplesRead, (juce::int64) c.kept);
        // The cap and the floor affect only the length; the slot keeps the rate that the reader
        // reported.
        EXPECT_DOUBLE_EQ (proc.slots().audio (2).sampleRate, c.rate);
    }
}

TEST (SampleSlots, PeakBinBoundsDoNotOverflowOnTheLongestSample)
{
    // 12 s at 768 kHz: the slot keeps 7,680,000 samples, where i * n / 512 passes 2^31
    // from bin 280 on. A click in the last kept millisecond must land in the last bin,
    // and every bin must match a reference worked out in 64 bits.
    testaudio::TempFolder tmp;
    constexpr int rate = 768000;
    juce::AudioBuffer<float> b (1, 12 * rate);
    b.clear();
    // Spikes of 0 to 0.1875 every 997 samples put about 15 of them into each bin of 15,000
    // samples. They give the bins content to compare while staying well below the 0.9 click.
    for (int i = 0; i < b.getNumSamples(); i += 997)
        b.setSample (0, i, 0.25f * (float) ((i / 997) % 4) / 4.0f);
    // Sample 7,679,700 lies in bin 511, which starts at 7,665,000.
    b.setSample (0, 7680000 - 300, -0.9f); // last kept millisecond
    b.setSample (0, 7680000 + 5000, 1.0f); // beyond the limit: never read
    const auto file = tmp.file ("long.wav");
    ASSERT_TRUE (testaudio::writeAudioFile (file, b, rate, 16));

    OrrinthProcessor proc;
    ASSERT_TRUE (proc.slots().loadSample (0, file));
    const auto& kept = proc.slots().audio (0).sample;
    ASSERT_EQ (kept.getNumSamples(), 7680000);
    const auto& peaks = proc.slots().getSlotPeaks (0);
    ASSERT_EQ (peaks.size(), 512);
    EXPECT_NEAR (peaks[511], 0.9f, 1e-3f);

    const juce::int64 n = kept.getNumSamples();
    for (int i = 0; i < 512; ++i)
    {
        const auto s = (juce::int64) i * n / 512;
        // The end is at least one past the start, so a bin is never empty even when there are
        // fewer samples than bins.
        const auto e = std::max ((juce::int64) (i + 1) * n / 512, s + 1);
        float expected = 0;
        for (auto k = s; k < e; ++k)
            expected = std::max (expected, std::abs (kept.getSample (0, (int) k)));
        // Exact equality holds because a peak is the absolute value of one stored sample, with no
        // arithmetic that could round differently.
        ASSERT_EQ (peaks[i], expected) << "bin " << i;
    }
}

TEST (SampleSlots, PeakTableOfShortClearedAndStereoBuffers)
{
    juce::Array<float> peaks;

    // 100 samples: every bin holds one sample's absolute value, neighbours repeating it.
    juce::AudioBuffer<float> hundred (1, 100);
    for (int i = 0; i < 100; ++i)
        hundred.setSample (0, i, (float) (i - 50) / 100.0f);
    SlotBank::computePeaks (hundred, peaks);
    ASSERT_EQ (peaks.size(), 512);
    // With fewer samples than bins, the integer division repeats samples: bins 0 to 5 read sample
    // 0, bin 6 reads sample 1, and bin 511 reads sample 99.
    for (int i = 0; i < 512; ++i)
        ASSERT_FLOAT_EQ (peaks[i], std::abs (hundred.getSample (0, i * 100 / 512))) << i;
    EXPECT_EQ (peaks[0], peaks[1]); // bins 0 and 1 both read sample 0

    // Stereo: the louder channel of each stretch; values are not normalised.
    juce::AudioBuffer<float> stereo (2, 1024);
    stereo.clear();
    stereo.setSample (0, 10, 0.3f);
    stereo.setSample (1, 11, -0.7f);
    stereo.setSample (1, 1023, 1.5f);
    SlotBank::computePeaks (stereo, peaks);
    // 1024 samples make two per bin, so bin 5 covers samples 10 and 11 and takes 0.7 from the
    // right channel over 0.3 from the left. Bin 511 covers 1022 and 1023 and keeps 1.5 without
    // clipping it.
    EXPECT_FLOAT_EQ (peaks[5], 0.7f);
    EXPECT_FLOAT_EQ (peaks[511], 1.5f);
    EXPECT_FLOAT_EQ (peaks[6], 0.0f);

    // Empty, channel-less or cleared buffers: 512 zeros.
    juce::AudioBuffer<float> cleared (2, 4096);
    cleared.clear();
    for (const auto* b : { &cleared, new juce::AudioBuffer<float>(), new juce::AudioBuffer<float> (2, 0) })
    {
        // A stale value is planted first, so the zeros below prove that the table was rewritten
        // and not just left as the previous call had it.
        peaks.set (3, 9.0f);
        SlotBank::computePeaks (*b, peaks);
        ASSERT_EQ (peaks.size(), 512);
        for (auto p : peaks)
            ASSERT_EQ (p, 0.0f);
        // The loop owns the two buffers made with new; the cleared one lives on the stack and must
        // not be deleted.
        if (b != &cleared)
            delete b;
    }
}

TEST (SampleSlots, AtMostTwoChannelsAreKeptAndTheyAreTheFirstTwo)
{
    testaudio::TempFolder tmp;
    // Channel c holds a sine at 100 (c + 1) Hz, so each kept channel can be recognised.
    auto channelTones = [] (int channels)
    {
        juce::AudioBuffer<float> b (channels, 4800);
        // A mixdown or a wrong pair of channels would show at once: the kept channels must match
        // the 100 and 200 Hz tones sample by sample, whatever the other four of a six-channel file
        // hold.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 4800; ++i)
                b.setSample (c, i, (float) (0.4 * std::sin (2.0 * pi * 100.0 * (c + 1) * i / 48000.0)));
        return b;
    };

    struct Case { const char* file; int fileChannels, keptChannels; };
    for (const auto c : { Case { "mono.wav", 1, 1 }, Case { "stereo.flac", 2, 2 }, Case { "three.aiff", 3, 2 },
                          Case { "six.wav", 6, 2 }, Case { "six.flac", 6, 2 } })
    {
        SCOPED_TRACE (c.file);
        const auto source = channelTones (c.fileChannels);
        const auto file = tmp.file (c.file);
        ASSERT_TRUE (testaudio::writeAudioFile (file, source, 48000.0, 24));
        OrrinthProcessor proc;
        ASSERT_TRUE (proc.slots().loadSample (4, file));
        const auto& kept = proc.slots().audio (4).sample;
        ASSERT_EQ (kept.getNumChannels(), c.keptChannels);
        for (int ch = 0; ch < c.keptChannels; ++ch)
            for (const int i : { 7, 100, 2222, 4799 })
                EXPECT_NEAR (kept.getSample (ch, i), source.getSample (ch, i), 1e-5f) << "channel " << ch;
    }
}

TEST (SampleSlots, BadFilesNeverCrashOrHangAndRefusedOnesLeaveTheSlotAsItWas)
{
    testaudio::TempFolder tmp;
    const auto kick = silenceThenKick (2, 0.3, 44100.0);
    juce::StringArray sources;
    for (const auto* ext : { "wav", "aiff", "flac", "ogg" })
    {
        const auto f = tmp.file (juce::String ("good.") + ext);
        ASSERT_TRUE (testaudio::writeAudioFile (f, kick, 44100.0, 16));
        sources.add (f.getFullPathName());
    }
    sources.add (slottest::fixture ("kick55-48k-stereo-vbr.mp3").getFullPathName());

    // With refused, the load has to fail. With eitherWay a decoder may salvage something, and the
    // loop below checks the rules that belong to whichever outcome occurred.
    enum Expect { refused, eitherWay };
    struct Case { juce::File file; Expect expect; };
    std::vector<Case> cases;

    cases.push_back ({ writeBytes (tmp.file ("empty.wav"), "", 0), refused });
    cases.push_back ({ tmp.file ("does not exist.wav"), refused });
    cases.push_back ({ tmp.dir, refused });
    // The fixed seed makes the damage the same in each run, so a failing case can be reproduced.
    juce::Random random (7);
    for (const auto& path : sources)
    {
        const juce::File good (path);
        const auto ext = good.getFileExtension();
        const auto bytes = bytesOf (good);
        // The case stores only the path, so it can be listed before the text is written on the
        // next line. The text contains the signatures of several formats without being any of
        // them.
        cases.push_back ({ tmp.file ("text" + ext).getFullPathName(), refused });
        tmp.file ("text" + ext).replaceWithText ("RIFF FORM fLaC OggS ID3 this is not audio at all\n");
        // Truncated to a header and to 40 %: some decoders give what is there.
        cases.push_back ({ writeBytes (tmp.file ("header" + ext), bytes.getData(), std::min<size_t> (bytes.getSize(), 60)), eitherWay });
        cases.push_back ({ writeBytes (tmp.file ("cut" + ext), bytes.getData(), bytes.getSize() * 2 / 5), eitherWay });
        // A valid start followed by noise.
        juce::MemoryBlock damaged (bytes);
        // The first third stays intact, so the header parses and the decoder meets the noise while
        // it is already running.
        for (size_t i = damaged.getSize() / 3; i < damaged.getSize(); ++i)
            damaged[i] = (char) random.nextInt (256);
        cases.push_back ({ writeBytes (tmp.file ("damaged" + ext), damaged.getData(), damaged.getSize()), eitherWay });
        juce::MemoryBlock noise (65536);
        for (size_t i = 0; i < noise.getSize(); ++i)
            noise[i] = (char) random.nextInt (256);
        cases.push_back ({ writeBytes (tmp.file ("noise" + ext), noise.getData(), noise.getSize()), eitherWay });
    }

    // Header fields a damaged or hostile file can claim.
    const auto wav = bytesOf (juce::File (sources[0]));
    const auto fmt = findChunk (wav, "fmt ");
    ASSERT_GT (fmt, 0);
    // Each call patches its own copy of the good file, so changes do not add up from case to case.
    // Offsets count from the chunk id, whose eight bytes of id and size come first: the channel
    // count is at 10, the rate at 12 and the frame size at 20.
    auto patchedWav = [&] (const char* name, std::function<void (juce::MemoryBlock&)> patch, Expect e)
    {
        juce::MemoryBlock m (wav);
        patch (m);
        cases.push_back ({ writeBytes (tmp.file (name), m.getData(), m.getSize()), e });
    };
    // Frames wider than the framework reader's copy buffer would make it spin forever.
    patchedWav ("4000 channels.wav", [&] (auto& m) { putLE16 (m, fmt + 10, 4000); putLE16 (m, fmt + 20, 8000); }, refused);
    patchedWav ("65535 channels.wav", [&] (auto& m) { putLE16 (m, fmt + 10, 0xffff); }, refused);
    patchedWav ("zero rate.wav", [&] (auto& m) { putLE32 (m, fmt + 12, 0); }, refused);
    patchedWav ("huge rate.wav", [&] (auto& m) { putLE32 (m, fmt + 12, 2000000000u); }, eitherWay);
    patchedWav ("one hertz.wav", [&] (auto& m) { putLE32 (m, fmt + 12, 1); }, eitherWay);
    // The size field follows the four-letter id. It now claims almost 2 GiB, far more than the
    // file holds.
    patchedWav ("huge data.wav", [&] (auto& m) { putLE32 (m, findChunk (m, "data") + 4, 0x7ffffff0u); }, eitherWay);

    const auto aiff = bytesOf (juce::File (sources[1]));
    const auto comm = findChunk (aiff, "COMM");
    ASSERT_GT (comm, 0);
    juce::MemoryBlock wideAiff (aiff);
    // In the COMM chunk the channel count is at 8, four bytes of frame count follow at 10, and the
    // word size is at 14. Two channels of 3750 bytes each give the 7.5 kB.
    putBE16 (wideAiff, comm + 14, 30000); // 30000-bit words: 7.5 kB frames
    cases.push_back ({ writeBytes (tmp.file ("wide words.aiff"), wideAiff.getData(), wideAiff.getSize()), refused });
    juce::MemoryBlock manyAiff (aiff);
    putBE16 (manyAiff, comm + 8, 3000);
    cases.push_back ({ writeBytes (tmp.file ("3000 channels.aiff"), manyAiff.getData(), manyAiff.getSize()), refused });

    OrrinthProcessor proc;
    const auto before = juce::File (sources[2]);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName().toStdString());
        // Each case starts from the same good FLAC sample and a moved start trim, so a refused
        // load has something to spoil and the snapshot something to compare.
        ASSERT_TRUE (proc.slots().loadSample (1, before));
        proc.setParamValue ("strt1", 12.0f);
        const auto was = SlotLook::of (proc, 1);

        const auto loaded = proc.loadSampleIntoSlot (1, c.file);
        if (c.expect == refused)
        {
            EXPECT_FALSE (loaded);
        }
        if (! loaded)
        {
            // Refusal must be complete: the audio, name, path, peaks and generation are as before,
            // and the trim keeps its 12 although a successful load may reset it.
            EXPECT_TRUE (SlotLook::of (proc, 1) == was);
            EXPECT_FLOAT_EQ (proc.param (SlotKey::strt, 1), 12.0f);
        }
        else
        {
            const auto& v = proc.slots().audio (1);
            // One load is one step of the generation, even when the file was only partly readable.
            EXPECT_EQ (proc.slots().sampleGeneration(), was.generation + 1);
            EXPECT_GE (v.sample.getNumChannels(), 1);
            EXPECT_LE (v.sample.getNumChannels(), 2);
            EXPECT_LE (v.sample.getNumSamples(), 7680000);
            EXPECT_TRUE (allFinite (v.sample));
            EXPECT_EQ (proc.slots().getSlotPeaks (1).size(), 512);
            EXPECT_EQ (proc.slots().getSlotSampleName (1), c.file.getFileNameWithoutExtension());
        }
        // Checked after refused loads as well, since the slot then has to go on playing the sample
        // it had.
        EXPECT_TRUE (playsFinite (proc));
        for (auto x : proc.layers().renderSlotMono (1, 6615, LayerRenderer::ownOffset, LayerRenderer::ownPolarity))
            ASSERT_TRUE (std::isfinite (x));
        // The view window is limited to 200 to 3000 ms, so even a sample with an absurd rate has
        // to give a usable span.
        const auto window = proc.slots().getViewWindowMs();
        EXPECT_TRUE (window >= 200.0 && window <= 3000.0);
    }
}

TEST (SampleSlots, ReadersClaimingNothingUsableAreRefused)
{
    OrrinthProcessor proc;
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();
    struct Case { double rate; unsigned int channels; juce::int64 length; unsigned int bits; };
    // Each case breaks one claim: length, rate or channel count. The last two have plausible rates
    // and lengths but frames that are too wide, 5000 x 4 = 20,000 bytes and 2 x 8000 = 16,000
    // bytes.
    for (const auto c : { Case { 44100, 1, 0, 32 }, Case { 44100, 2, -5, 32 }, Case { 0, 1, 100, 32 }, Case { -44100, 1, 100, 32 },
                          Case { nan, 1, 100, 32 }, Case { inf, 1, 100, 32 }, Case { 44100, 0, 100, 32 },
                          Case { 44100, 5000, 100, 32 }, Case { 44100, 2, 100, 64000 } })
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz " + juce::String (c.channels) + " ch " + juce::String (c.length));
        SyntheticReader reader (c.rate, c.channels, c.length, {}, c.bits);
        EXPECT_FALSE (proc.slots().installSample (3, reader, "x", "/x.wav"));
        // Nothing may be read before the claims are checked, and no refusal may leave a generation
        // step, a name or a peak table behind.
        EXPECT_EQ (reader.samplesRead, 0);
        EXPECT_EQ (proc.slots().sampleGeneration(), 0);
        EXPECT_TRUE (proc.slots().getSlotSampleName (3).isEmpty());
        EXPECT_EQ (proc.slots().getSlotPeaks (3).size(), 0);
    }

    // A float file's NaN and infinite values become silence; everything else is kept.
    SyntheticReader poisoned (44100.0, 2, 1000, [] (int c, juce::int64 i) -> float
    {
        if (i == 10) return std::numeric_limits<float>::quiet_NaN();
        if (i == 20 && c == 1) return std::numeric_limits<float>::infinity();
        return 0.25f;
    });
    ASSERT_TRUE (proc.slots().installSample (3, poisoned, "poisoned", "/poisoned.wav"));
    const auto& s = proc.slots().audio (3).sample;
    EXPECT_TRUE (allFinite (s));
    EXPECT_EQ (s.getSample (0, 10), 0.0f);
    EXPECT_EQ (s.getSample (1, 20), 0.0f);
    EXPECT_EQ (s.getSample (0, 20), 0.25f);
    EXPECT_FLOAT_EQ (proc.slots().getSlotPeaks (3)[0], 0.25f);
}

//==============================================================================
TEST (SampleSlots, EmptyLoadedAndMissingTransitions)
{
    testaudio::TempFolder tmp;
    const auto a = writeKick (tmp.file ("Alpha.wav"), 0.2);
    const auto b = writeKick (tmp.file ("beta.flac"), 0.3, 48000.0, 2, 70.0);
    const auto junk = tmp.file ("junk.wav");
    junk.replaceWithText ("not audio");

    OrrinthProcessor proc;
    BroadcastCounter broadcasts (proc);
    // The voice belongs to the engine and not to the slot's audio, so this reference can be kept
    // across loads while the audio has to be fetched anew.
    auto& v = proc.engine().voice (2);
    // Fetched afresh each time: a load or clear replaces the slot's audio whole.
    const auto audio = [&proc]() -> const SlotAudio& { return proc.slots().audio (2); };
    EXPECT_EQ (proc.slots().sampleGeneration(), 0);

    auto expectEmpty = [&]
    {
        EXPECT_TRUE (proc.slots().getSlotSampleName (2).isEmpty());
        EXPECT_TRUE (proc.slots().getSlotPath (2).isEmpty());
        EXPECT_FALSE (proc.slots().isSlotMissing (2));
        EXPECT_EQ (audio().sample.getNumChannels(), 0);
        EXPECT_EQ (audio().sample.getNumSamples(), 0);
        EXPECT_EQ (proc.slots().getSlotPeaks (2).size(), 0);
        EXPECT_EQ (proc.slots().analysis (2).onsetSample, 0);
        EXPECT_EQ (proc.slots().analysis (2).pitchHz, 0.0);
        EXPECT_EQ (proc.slots().analysis (2).pitchConfidence, 0.0);
    };
    // A running hit and a release tail must not survive a change of buffer.
    auto pretendPlaying = [&] { v.position = 100.0; v.releasing = true; };
    auto expectIdle = [&] { EXPECT_DOUBLE_EQ (v.position, -1.0); EXPECT_FALSE (v.releasing); };

    // empty -> loaded
    pretendPlaying();
    ASSERT_TRUE (proc.slots().loadSample (2, a));
    EXPECT_EQ (proc.slots().getSlotSampleName (2), "Alpha");
    EXPECT_EQ (proc.slots().getSlotPath (2), a.getFullPathName());
    EXPECT_EQ (audio().sample.getNumSamples(), 8820);
    EXPECT_EQ (proc.slots().getSlotPeaks (2).size(), 512);
    EXPECT_EQ (proc.slots().sampleGeneration(), 1);
    // Each settle gives the broadcasts since the one before, so each transition is counted by
    // itself.
    EXPECT_EQ (broadcasts.settle(), 1);
    expectIdle();

    // loaded -> loaded (replaced)
    pretendPlaying();
    ASSERT_TRUE (proc.slots().loadSample (2, b));
    EXPECT_EQ (proc.slots().getSlotSampleName (2), "beta");
    EXPECT_EQ (audio().sample.getNumChannels(), 2);
    EXPECT_DOUBLE_EQ (audio().sampleRate, 48000.0);
    EXPECT_NEAR (proc.slots().analysis (2).pitchHz, 70.0, 0.2);
    EXPECT_EQ (proc.slots().sampleGeneration(), 2);
    EXPECT_EQ (broadcasts.settle(), 1);
    expectIdle();

    // a failed load changes nothing and says nothing
    EXPECT_FALSE (proc.slots().loadSample (2, junk));
    // The sample loaded before the failure must still be there, with no step in the generation and
    // no message to listeners.
    EXPECT_EQ (proc.slots().getSlotSampleName (2), "beta");
    EXPECT_EQ (proc.slots().sampleGeneration(), 2);
    EXPECT_EQ (broadcasts.settle(), 0);

    // loaded -> empty
    pretendPlaying();
    proc.slots().clearSample (2);
    expectEmpty();
    expectIdle();
    EXPECT_EQ (audio().sample.getNumChannels(), 0);
    EXPECT_EQ (proc.slots().sampleGeneration(), 3);
    EXPECT_EQ (broadcasts.settle(), 1);

    // clearing an empty slot is still a transition
    proc.slots().clearSample (2);
    expectEmpty();
    EXPECT_EQ (proc.slots().sampleGeneration(), 4);
    EXPECT_EQ (broadcasts.settle(), 1);

    // any -> missing, from loaded
    ASSERT_TRUE (proc.slots().loadSample (2, a));
    // Clears the broadcast of this load from the count, so that only the change to missing is
    // measured next.
    broadcasts.settle();
    proc.slots().markSlotMissing (2, "/old/disk/Alpha.wav");
    EXPECT_TRUE (proc.slots().isSlotMissing (2));
    EXPECT_TRUE (proc.slots().getSlotSampleName (2).isEmpty());
    EXPECT_EQ (proc.slots().getSlotPath (2), "/old/disk/Alpha.wav");
    EXPECT_EQ (proc.slots().getSlotMissingName (2), "Alpha.wav");
    EXPECT_EQ (audio().sample.getNumSamples(), 0);
    EXPECT_EQ (proc.slots().getSlotPeaks (2).size(), 0);
    // The load above was step 5 and marking the slot missing is step 6, so going missing counts as
    // one change, the same as a load or a clear.
    EXPECT_EQ (proc.slots().sampleGeneration(), 6);
    EXPECT_GE (broadcasts.settle(), 1);

    // a failed load leaves it missing
    EXPECT_FALSE (proc.loadSampleIntoSlot (2, junk));
    // The stored path has to outlive a failed attempt, because it is what a later relink is
    // matched against.
    EXPECT_TRUE (proc.slots().isSlotMissing (2));
    EXPECT_EQ (proc.slots().getSlotPath (2), "/old/disk/Alpha.wav");
    EXPECT_EQ (proc.slots().sampleGeneration(), 6);

    // missing -> empty
    proc.slots().clearSample (2);
    expectEmpty();
    EXPECT_EQ (proc.slots().sampleGeneration(), 7);
}

TEST (SampleSlots, UserLoadResetsTheTrimsUnlessTheyAreLocked)
{
    testaudio::TempFolder tmp;
    const auto file = writeKick (tmp.file ("new kick.wav"), 0.2);

    // start and end are the trims expected after a user load: a locked one keeps the 25 or 75 set
    // below, an unlocked one returns to 0 or 100.
    struct Case { bool lockStart, lockEnd; float start, end; };
    for (const auto c : { Case { false, false, 0.0f, 100.0f }, Case { true, false, 25.0f, 100.0f },
                          Case { false, true, 0.0f, 75.0f }, Case { true, true, 25.0f, 75.0f } })
    {
        SCOPED_TRACE (juce::String ("strt locked ") + (c.lockStart ? "yes" : "no") + ", end locked " + (c.lockEnd ? "yes" : "no"));
        OrrinthProcessor proc;
        proc.setParamValue ("strt2", 25.0f);
        proc.setParamValue ("end2", 75.0f);
        proc.setParamValue ("tune2", 3.0f);
        proc.setLocked ("strt", 2, c.lockStart);
        proc.setLocked ("end", 2, c.lockEnd);

        // The plain load (state restore, formulas) touches no parameter at all.
        ASSERT_TRUE (proc.slots().loadSample (2, file));
        EXPECT_FLOAT_EQ (proc.param (SlotKey::strt, 2), 25.0f);
        EXPECT_FLOAT_EQ (proc.param (SlotKey::end, 2), 75.0f);

        // The same file is loaded again through the user's road, so the difference in the trims
        // can only come from that road. The tuning is not a trim and stays in each case.
        ASSERT_TRUE (proc.loadSampleFromUser (2, file));
        EXPECT_FLOAT_EQ (proc.param (SlotKey::strt, 2), c.start);
        EXPECT_FLOAT_EQ (proc.param (SlotKey::end, 2), c.end);
        EXPECT_NEAR (proc.param (SlotKey::tune, 2), 3.0f, 1e-4f);
        EXPECT_FLOAT_EQ (proc.param (SlotKey::strt, 1), 0.0f); // other slots untouched
    }

    // A failed user load resets nothing.
    OrrinthProcessor proc;
    proc.setParamValue ("strt0", 40.0f);
    // The file does not exist, so the load fails, and the reset must not have happened before the
    // failure was known.
    EXPECT_FALSE (proc.loadSampleFromUser (0, tmp.file ("absent.wav")));
    EXPECT_FLOAT_EQ (proc.param (SlotKey::strt, 0), 40.0f);
}

TEST (SampleSlots, MissingSampleIsRelinkedByItsFileNameIgnoringCase)
{
    testaudio::TempFolder tmp;
    const auto sameName = writeKick (tmp.file ("deep kick.wav"), 0.2);
    const auto otherName = writeKick (tmp.file ("other kick.wav"), 0.2);
    // Lives in a subfolder because its name differs from "deep kick.wav" only in case; on a file
    // system that ignores case, the two would be one file.
    const auto unreadable = tmp.dir.getChildFile ("sub").getChildFile ("Deep Kick.WAV");
    unreadable.create();
    unreadable.replaceWithText ("no audio here");

    struct Case { juce::String storedPath; juce::File dropped; bool loads, trimsKept; };
    // trimsKept is true for a match by name, where the old trims still fit the sample, and also
    // for a failed load, which changes nothing. Only a sample of another name sends them back to 0
    // and 100.
    const Case cases[] {
        { "/samples/Deep Kick.WAV", sameName, true, true },
        { "C:\\Samples\\DEEP KICK.wav", sameName, true, true }, // saved on another system
        { "/samples/Deep Kick.WAV", otherName, true, false },   // another name: a new sample
        { "/samples/Deep Kick.WAV", unreadable, false, true },  // found, but still unreadable
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.storedPath + " <- " + c.dropped.getFileName()).toStdString());
        OrrinthProcessor proc;
        proc.slots().markSlotMissing (1, c.storedPath);
        proc.setParamValue ("strt1", 10.0f);
        proc.setParamValue ("end1", 90.0f);

        EXPECT_EQ (proc.loadSampleIntoSlot (1, c.dropped), c.loads);
        EXPECT_EQ (proc.slots().isSlotMissing (1), ! c.loads);
        // After a successful relink the slot points to the dropped file; after a failure it keeps
        // the stored path, so another try is still possible.
        EXPECT_EQ (proc.slots().getSlotPath (1), c.loads ? c.dropped.getFullPathName() : c.storedPath);
        EXPECT_EQ (proc.slots().getSlotSampleName (1), c.loads ? c.dropped.getFileNameWithoutExtension() : juce::String());
        EXPECT_FLOAT_EQ (proc.param (SlotKey::strt, 1), c.trimsKept ? 10.0f : 0.0f);
        EXPECT_FLOAT_EQ (proc.param (SlotKey::end, 1), c.trimsKept ? 90.0f : 100.0f);
        // A loaded slot has a path but no missing name.
        EXPECT_EQ (proc.slots().getSlotMissingName (1).isEmpty(), c.loads);
    }
}

TEST (SampleSlots, CountMissingSlotsCountsActiveSlotsOnly)
{
    OrrinthProcessor proc;
    proc.slots().markSlotMissing (0, "/a.wav");
    proc.slots().markSlotMissing (2, "/c.wav");
    proc.slots().markSlotMissing (5, "/f.wav");
    // Three slots are active at first, so slots 0 and 2 count and slot 5 does not. Raising the
    // count to six brings it in without touching the slot, and clearing slot 2 takes one away
    // again.
    EXPECT_EQ (proc.slots().countMissingSlots(), 2);
    proc.setActiveSlots (6);
    EXPECT_EQ (proc.slots().countMissingSlots(), 3);
    proc.slots().clearSample (2);
    EXPECT_EQ (proc.slots().countMissingSlots(), 2);
}

TEST (SampleSlots, SlotIndicesOutsideZeroToNineDoNothing)
{
    testaudio::TempFolder tmp;
    const auto file = writeKick (tmp.file ("k.wav"), 0.1);
    OrrinthProcessor proc;
    BroadcastCounter broadcasts (proc);
    // -1 and 10 are the nearest indices outside the range. The smallest int would expose a check
    // that negates the index or does arithmetic on it.
    for (const int slot : { -1, 10, 99, std::numeric_limits<int>::min() })
    {
        SCOPED_TRACE (slot);
        SyntheticReader reader (44100.0, 1, 100);
        EXPECT_FALSE (proc.slots().installSample (slot, reader, "x", "/x.wav"));
        EXPECT_FALSE (proc.slots().loadSample (slot, file));
        EXPECT_FALSE (proc.loadSampleFromUser (slot, file));
        EXPECT_FALSE (proc.loadSampleIntoSlot (slot, file));
        proc.slots().clearSample (slot);
        proc.slots().markSlotMissing (slot, "/x.wav");
        proc.slots().rebuildPeaks (slot, juce::AudioBuffer<float> (1, 10));
        EXPECT_FALSE (proc.slots().isSlotMissing (slot));
        EXPECT_TRUE (proc.slots().getSlotSampleName (slot).isEmpty());
        EXPECT_TRUE (proc.slots().getSlotPath (slot).isEmpty());
        EXPECT_TRUE (proc.slots().getSlotMissingName (slot).isEmpty());
        EXPECT_EQ (proc.slots().getSlotPeaks (slot).size(), 0);
        // An invalid index gets a neutral record with a usable rate and a playback rate of 1, so a
        // caller that divides by either does not meet zero.
        const auto view = proc.slots().getSlotView (slot);
        EXPECT_EQ (view.numSamples, 0);
        EXPECT_DOUBLE_EQ (view.sampleRate, 44100.0);
        EXPECT_DOUBLE_EQ (view.playbackRate, 1.0);
        EXPECT_EQ (view.offsetMs, 0.0f);
        EXPECT_EQ (view.onsetSample, 0);
    }
    EXPECT_EQ (proc.slots().sampleGeneration(), 0);
    EXPECT_EQ (broadcasts.settle(), 0);
    // Peaks are returned by reference, so a bad index needs an object that outlives the call;
    // comparing addresses shows that both sides of the range share it.
    EXPECT_EQ (&proc.slots().getSlotPeaks (10), &proc.slots().getSlotPeaks (-1)); // the one shared empty table
}

//==============================================================================
TEST (SampleSlots, ViewWindowSpansTheLatestEndingLayer)
{
    testaudio::TempFolder tmp;
    struct Layer { int slot; double seconds; float tune, offsetMs; };
    struct Case { const char* what; std::vector<Layer> layers; int active; double windowMs; };
    // A layer ends at its length divided by 2^(tune / 12), plus its offset. 2.5 s at -12 semitones
    // becomes 5000 ms and is capped at 3000; of 300, 600 and 200 + 500 ms the last one wins with
    // 700. Results under 200 ms are raised to 200, and with nothing loaded the window is 500.
    const Case cases[] {
        { "nothing loaded", {}, 3, 500.0 },
        { "one 50 ms sample", { { 0, 0.05, 0, 0 } }, 3, 200.0 },
        { "one 1 s sample", { { 1, 1.0, 0, 0 } }, 3, 1000.0 },
        { "+12 semitones halves it", { { 1, 1.0, 12, 0 } }, 3, 500.0 },
        { "-100 ms offset shortens it", { { 1, 1.0, 0, -100 } }, 3, 900.0 },
        { "+250 ms offset lengthens it", { { 1, 1.0, 0, 250 } }, 3, 1250.0 },
        { "2 s at +1000 ms", { { 0, 2.0, 0, 1000 } }, 3, 3000.0 },
        { "capped at 3 s", { { 0, 2.5, -12, 0 } }, 3, 3000.0 },
        { "the latest of several", { { 0, 0.3, 0, 0 }, { 1, 0.6, 0, 0 }, { 2, 0.2, 0, 500 } }, 3, 700.0 },
        { "inactive slots do not count", { { 0, 0.3, 0, 0 }, { 5, 2.0, 0, 0 } }, 3, 300.0 },
        { "unless active", { { 0, 0.3, 0, 0 }, { 5, 2.0, 0, 0 } }, 6, 2000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OrrinthProcessor proc;
        proc.setActiveSlots (c.active);
        for (const auto& l : c.layers)
        {
            // Rounding avoids losing a sample when a product such as 0.6 x 48000 falls just short
            // of a whole number.
            SyntheticReader reader (48000.0, 1, (juce::int64) std::llround (l.seconds * 48000.0));
            ASSERT_TRUE (proc.slots().installSample (l.slot, reader, "layer", "/layer.wav"));
            proc.setParamValue (slotParamId (SlotKey::tune, l.slot), l.tune);
            proc.setParamValue (slotParamId (SlotKey::off, l.slot), l.offsetMs);
        }
        EXPECT_NEAR (proc.slots().getViewWindowMs(), c.windowMs, 0.1);
    }
}

TEST (SampleSlots, ViewRecordDescribesTheSlotAsItPlays)
{
    testaudio::TempFolder tmp;
    OrrinthProcessor proc;
    ASSERT_TRUE (proc.slots().loadSample (3, writeKick (tmp.file ("x.wav"), 0.4, 96000.0)));
    proc.setParamValue ("tune3", 12.0f);
    proc.setParamValue ("off3", -40.0f);
    const auto view = proc.slots().getSlotView (3);
    // 0.4 s at 96 kHz are 38,400 samples: the record counts in the file's own samples and not in
    // output samples.
    EXPECT_EQ (view.numSamples, 38400);
    EXPECT_DOUBLE_EQ (view.sampleRate, 96000.0);
    // 12 semitones give 2^(12 / 12) = 2. The figure covers the tuning only; the file's 96 kHz is
    // reported separately and is not multiplied in.
    EXPECT_NEAR (view.playbackRate, 2.0, 1e-6);
    EXPECT_NEAR (view.offsetMs, -40.0f, 0.05f);
    EXPECT_EQ (view.onsetSample, proc.slots().analysis (3).onsetSample);

    const auto empty = proc.slots().getSlotView (4);
    EXPECT_EQ (empty.numSamples, 0);
    EXPECT_DOUBLE_EQ (empty.sampleRate, 44100.0);
}

TEST (SampleSlots, AudioFileNamesAreRecognisedByExtensionIgnoringCase)
{
    // Only the text of the path is judged, as none of these files exists. The last extension
    // decides, so "k.wav.txt" fails; "wav" has no dot and so no extension, and the trailing space
    // in "k.flac " makes it a different one.
    struct Case { const char* path; bool audio; };
    for (const auto c : { Case { "/k/kick.wav", true }, Case { "/k/KICK.WAV", true }, Case { "k.aif", true },
                          Case { "k.Aiff", true }, Case { "k.flac", true }, Case { "k.OGG", true },
                          Case { "C:\\k\\kick.Mp3", true }, Case { "k.wav.txt", false }, Case { "k.mp4", false },
                          Case { "wav", false }, Case { "", false }, Case { "k.flac ", false }, Case { "k.kickformula", false } })
        EXPECT_EQ (theme::looksLikeAudioFile (c.path), c.audio) << c.path;
}
