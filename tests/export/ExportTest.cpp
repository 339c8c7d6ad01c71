// Export: every format, depth, rate and channel count read back through the real codecs; the
// level modes and 16-bit dither; stems that add up to the mix; the SFZ multisample, read by a
// small SFZ reader; and the failures (existing folders, full or read-only disks, bad names,
// nothing to export) leaving nothing half-written.
#include "PersistenceTestSupport.h"
#include "export/ExportFile.h"
#include "export/KickRender.h"
#include "export/SfzMap.h"
#include "persistence/Folders.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sys/stat.h>

using persisttest::filesIn;
using persisttest::readAudio;
using Format = ExportOptions::Format;
using Depth = ExportOptions::Depth;

namespace
{
// Three layers of real kick material: a 52 Hz body, a click and a bright decaying sine, loud
// enough together that the cook's ceiling brings them down.
void placeStack (OrrinthProcessor& proc)
{
    // Slots 0, 1 and 2 are filled in this order. The stem test expects exactly three audible stems
    // beside the mix and puts its muted layer in slot 3, so another layer here would change the
    // file names it looks for.
    enginetest::placeSample (proc, 0, testaudio::kickBody (52.0, 0.5, 0.9f), 44100.0, "body");
    enginetest::placeSample (proc, 1, testaudio::clickBurst (0.8f), 44100.0, "click");
    enginetest::placeSample (proc, 2, testaudio::decayingSine (2, 20000, 44100.0, 180.0, 0.6f), 44100.0, "tone");
}

// A rate of 0 means the rate the processor runs at: the first format case passes 0 and expects
// 44100 back. Level, peak, name pattern, velocity steps and notes keep the defaults of
// ExportOptions, so a test that needs others changes the returned copy.
ExportOptions optionsOf (Format f, Depth d, int rate = 0, bool mono = false)
{
    ExportOptions o;
    o.format = f;
    o.depth = d;
    o.rate = rate;
    o.mono = mono;
    return o;
}

float peakOf (const juce::AudioBuffer<float>& b) { return b.getMagnitude (0, b.getNumSamples()); }

// The SFZ text as regions of opcodes, each region with its group's opcodes first.
using Opcodes = std::map<juce::String, juce::String>;
// Each region starts as a copy of the group as it stands when its header is read, so its own
// opcodes override the group's and group opcodes read later don't reach it. The group is also
// handed back through the reference, for checks on the shared opcodes alone.
std::vector<Opcodes> readSfz (const juce::String& text, Opcodes& group)
{
    std::vector<Opcodes> regions;
    // Points at the group or the newest region, and is null until the first header, which is how a
    // stray opcode is caught. Growing the vector may move the regions, but the pointer is then set
    // afresh from emplace_back, so it doesn't dangle.
    Opcodes* current = nullptr;
    for (auto line : juce::StringArray::fromLines (text))
    {
        line = line.upToFirstOccurrenceOf ("//", false, false).trim();
        while (line.isNotEmpty())
        {
            // Headers and opcodes may share a line: the header is cut off and the loop goes round
            // with what remains. A header without its closing bracket leaves nothing behind it, so
            // the loop still ends.
            if (line.startsWith ("<"))
            {
                const auto header = line.upToFirstOccurrenceOf (">", true, false);
                line = line.fromFirstOccurrenceOf (">", false, false).trim();
                if (header == "<group>")
                    current = &group;
                else if (header == "<region>")
                    current = &regions.emplace_back (group);
                else
                    ADD_FAILURE() << "unknown header " << header;
                continue;
            }
            const auto key = line.upToFirstOccurrenceOf ("=", false, false).trim();
            auto rest = line.fromFirstOccurrenceOf ("=", false, false);
            // A sample's name runs to the end of the line; other values to the next space.
            const auto value = key == "sample" ? rest.trim() : rest.upToFirstOccurrenceOf (" ", false, false);
            // For "lokey=0 hikey=59 sample=Kick 4.wav" the first pass stores lokey as 0 and leaves
            // "hikey=59 sample=Kick 4.wav"; the third stores the whole name, spaces included, and
            // empties the line. Text without an equals sign becomes a key with an empty value and
            // also ends the loop.
            line = key == "sample" ? juce::String() : rest.fromFirstOccurrenceOf (" ", false, false).trim();
            if (current == nullptr)
                ADD_FAILURE() << "opcode outside a header: " << key;
            else
                (*current)[key] = value;
        }
    }
    return regions;
}

// A missing opcode reads as -1. In the coverage test a region without hikey or hivel therefore
// matches no key or velocity, while one without lokey or lovel is open at the bottom.
int intOf (const Opcodes& o, const char* key) { return o.count (key) ? o.at (key).getIntValue() : -1; }
} // namespace

TEST (Export, EveryFormatReadsBackAtItsDepthRateChannelsLengthAndPeak)
{
    struct Case { Format format; Depth depth; int rate; bool mono; const char* extension; int bits; };
    // Float depth appears with WAV only; AIFF and FLAC are paired with the integer depths. Rates
    // both above and equal to the host's 44100 are covered, in mono and stereo.
    const Case cases[] {
        { Format::wav, Depth::int16, 0, false, ".wav", 16 },
        { Format::wav, Depth::int24, 48000, true, ".wav", 24 },
        { Format::wav, Depth::float32, 96000, false, ".wav", 32 },
        { Format::aiff, Depth::int16, 44100, true, ".aiff", 16 },
        { Format::aiff, Depth::int24, 88200, false, ".aiff", 24 },
        { Format::flac, Depth::int16, 96000, false, ".flac", 16 },
        { Format::flac, Depth::int24, 48000, true, ".flac", 24 },
    };
    OrrinthProcessor proc;
    proc.prepareToPlay (44100.0, 512);
    placeStack (proc);
    for (const auto& c : cases)
    {
        const auto o = optionsOf (c.format, c.depth, c.rate, c.mono);
        SCOPED_TRACE (o.describe (44100.0));
        ASSERT_TRUE (proc.cook (o)) << proc.cooked().statusMessage();
        const juce::File file (proc.cooked().elixirPath());
        EXPECT_EQ (file.getFileExtension(), c.extension);
        const auto back = readAudio (file);
        const auto rate = c.rate > 0 ? c.rate : 44100.0;
        EXPECT_EQ (back.rate, rate);
        EXPECT_EQ (back.bits, c.bits);
        EXPECT_EQ (back.audio.getNumChannels(), c.mono ? 1 : 2);
        // The expected length is asked for at the file's rate, not the host's, so a 96 kHz export
        // has to hold the samples of a 96 kHz render.
        EXPECT_EQ (back.audio.getNumSamples(), kickrender::lengthFor (proc.layers(), rate));
        // 0.95 is the ceiling the default level mode brings this loud stack down to. The 16-bit
        // files get two whole steps of room, about 0.00006, because dither and rounding can move
        // the peak by up to one and a half; a 24-bit step is far below the 0.00001 allowed to the
        // others.
        EXPECT_NEAR (peakOf (back.audio), 0.95f, c.bits == 16 ? 2.0f / 32768.0f : 1.0e-5f);
    }
}

TEST (Export, AnotherRateIsRenderedThereNotResampled)
{
    // A 48 kHz export from a 44.1 kHz host is the very kick a 48 kHz host cooks.
    OrrinthProcessor at44, at48;
    at44.prepareToPlay (44100.0, 512);
    at48.prepareToPlay (48000.0, 512);
    placeStack (at44);
    placeStack (at48);
    ASSERT_TRUE (at44.cook (optionsOf (Format::wav, Depth::float32, 48000)));
    ASSERT_TRUE (at48.cook (optionsOf (Format::wav, Depth::float32)));
    const auto a = readAudio (juce::File (at44.cooked().elixirPath()));
    const auto b = readAudio (juce::File (at48.cooked().elixirPath()));
    EXPECT_EQ (a.rate, 48000.0);
    // The difference must be exactly zero: interpolating a 44.1 kHz render would leave small
    // errors in the samples even if it sounded the same.
    EXPECT_EQ (persisttest::largestDifference (a.audio, b.audio), 0.0f);
}

TEST (Export, LevelModesAndSixteenBitDither)
{
    OrrinthProcessor proc;
    placeStack (proc);
    auto o = optionsOf (Format::wav, Depth::float32);

    o.level = ExportOptions::Level::raw;
    ASSERT_TRUE (proc.cook (o));
    const auto raw = readAudio (juce::File (proc.cooked().elixirPath()));
    ASSERT_GT (peakOf (raw.audio), 0.95f); // the stack is loud: the default would have limited it

    // The same options object goes on through the rest of the test, so the 16-bit exports below
    // are normalised to -6 dB too. That makes this float file, peaking near 0.501, their
    // undithered reference.
    o.level = ExportOptions::Level::normalise;
    o.peakDb = -6.0f;
    ASSERT_TRUE (proc.cook (o));
    const auto normalised = readAudio (juce::File (proc.cooked().elixirPath()));
    EXPECT_NEAR (peakOf (normalised.audio), juce::Decibels::decibelsToGain (-6.0f), 1.0e-6f);

    // 16-bit: the float kick plus triangular dither, rounded. The error stays within one and a
    // half steps, is there (about half a step RMS, where plain rounding would give 0.29), and is
    // the same in every export of the same kick.
    o.depth = Depth::int16;
    ASSERT_TRUE (proc.cook (o));
    // The path is taken before the second cook, because cooked() is asked again afterwards for the
    // newer file.
    const juce::File first (proc.cooked().elixirPath());
    ASSERT_TRUE (proc.cook (o));
    EXPECT_TRUE (first.hasIdenticalContentTo (juce::File (proc.cooked().elixirPath())));
    const auto dithered = readAudio (first);
    ASSERT_EQ (dithered.audio.getNumSamples(), normalised.audio.getNumSamples());
    double sumSquares = 0, largest = 0;
    const auto n = dithered.audio.getNumSamples();
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
        {
            // Scaled by 32768, the error counts in 16-bit steps. Triangular dither reaches one
            // step and rounding adds half, hence the limit of 1.5. The variances are 2/12 for the
            // dither and 1/12 for the rounding, together 0.25, so the RMS should be near 0.5,
            // between the bounds of 0.4 and 0.6.
            const auto e = ((double) dithered.audio.getSample (c, i) - (double) normalised.audio.getSample (c, i)) * 32768.0;
            sumSquares += e * e;
            largest = std::max (largest, std::abs (e));
        }
    const auto rms = std::sqrt (sumSquares / (2.0 * n));
    EXPECT_LE (largest, 1.5 + 1.0e-3);
    EXPECT_GT (rms, 0.4);
    EXPECT_LT (rms, 0.6);
}

TEST (Export, StemsAddUpToTheMixAndShareItsShape)
{
    OrrinthProcessor proc;
    placeStack (proc);
    // The master is moved off full so that stems and mix must both carry it; if only one did, the
    // sum below would miss the mix by 30 percent.
    proc.setParamValue ("master", 0.7f);
    enginetest::placeSample (proc, 3, testaudio::kickBody (70.0, 0.3, 0.5f), 44100.0, "muted");
    proc.setActiveSlots (4);
    proc.setParamValue ("mute3", 1.0f);
    testaudio::TempFolder tmp;

    for (const auto depth : { Depth::float32, Depth::int24 })
    {
        SCOPED_TRACE (depth == Depth::float32 ? "32-bit float" : "24-bit");
        const auto folder = tmp.file (depth == Depth::float32 ? "float kick" : "kick 24");
        const auto r = proc.exportLayers (folder, false, optionsOf (Format::wav, depth));
        ASSERT_TRUE (r.ok()) << KickExporter::message (r);
        EXPECT_LT (r.gain, 1.0f); // loud: brought down, stems and mix alike

        // One file per audible layer, the muted one left out, and the mix.
        juce::StringArray names;
        for (const auto& f : filesIn (folder))
            names.add (f.getFileName());
        // A directory listing has no fixed order, so the names are sorted to match the wanted
        // list, which is written in alphabetical order.
        names.sort (false);
        const auto stem = [&] (const char* part) { return folder.getFileName() + " - " + part + ".wav"; };
        juce::StringArray wanted;
        for (const auto* part : { "BASE", "CORE", "MIX", "SPARK" })
            wanted.add (stem (part));
        EXPECT_EQ (names, wanted);
        EXPECT_EQ (r.written.size(), 4);

        const auto mix = readAudio (folder.getChildFile (stem ("MIX")));
        juce::AudioBuffer<float> sum (2, mix.audio.getNumSamples());
        sum.clear();
        for (const auto* part : { "BASE", "CORE", "SPARK" })
        {
            const auto back = readAudio (folder.getChildFile (stem (part)));
            // Equal length has to hold before the summing, since addFrom reads as many samples as
            // the mix has and would run past the end of a shorter stem.
            ASSERT_EQ (back.audio.getNumSamples(), mix.audio.getNumSamples());
            for (int c = 0; c < 2; ++c)
                sum.addFrom (c, 0, back.audio, c, 0, sum.getNumSamples());
        }
        // Three stems and the mix are each rounded to 24 bits on their own, so the sum can't match
        // exactly; the allowance is one step of 1/8388608 for each of the four files.
        const auto step = depth == Depth::float32 ? 1.0e-6f : 4.0f / 8388608.0f;
        EXPECT_LE (persisttest::largestDifference (sum, mix.audio), step);
        EXPECT_NEAR (peakOf (mix.audio), 0.95f, step);
    }
}

// Two layers in opposite polarity cancel most of each other: the mix is far quieter than
// either stem. Normalising the mix must not drive a stem past full scale, or the stems clip in
// integer files and no longer add up to the mix.
TEST (Export, CancellingStemsStayWithinFullScaleAndAddUpToTheMix)
{
    OrrinthProcessor proc;
    enginetest::placeSample (proc, 0, testaudio::kickBody (52.0, 0.5, 0.9f), 44100.0, "body");
    enginetest::placeSample (proc, 1, testaudio::kickBody (52.0, 0.5, 0.7f), 44100.0, "inverted");
    proc.setParamValue ("pol1", 1.0f);
    testaudio::TempFolder tmp;

    for (const auto depth : { Depth::int16, Depth::int24 })
    {
        const auto bits = depth == Depth::int16 ? 16 : 24;
        SCOPED_TRACE (juce::String (bits) + "-bit");
        auto o = optionsOf (Format::wav, depth);
        o.level = ExportOptions::Level::normalise;
        o.peakDb = -1.0f;
        const auto folder = tmp.file ("kick " + juce::String (bits));
        const auto r = proc.exportLayers (folder, false, o);
        ASSERT_TRUE (r.ok()) << KickExporter::message (r);

        // The largest value the depth holds; a file that reaches it has clipped.
        const auto fullScale = 1.0f - 1.0f / (float) (1 << (bits - 1));
        const auto stepSize = 1.0f / (float) (1 << (bits - 1));
        const auto mix = readAudio (folder.getChildFile (folder.getFileName() + " - MIX.wav"));
        juce::AudioBuffer<float> sum (2, mix.audio.getNumSamples());
        sum.clear();
        for (const auto* part : { "BASE", "CORE", "MIX" })
        {
            const auto back = readAudio (folder.getChildFile (folder.getFileName() + " - " + part + ".wav"));
            ASSERT_EQ (back.bits, bits);
            EXPECT_LT (peakOf (back.audio), fullScale) << part;
            if (juce::String (part) != "MIX")
                for (int c = 0; c < 2; ++c)
                    sum.addFrom (c, 0, back.audio, c, 0, sum.getNumSamples());
        }
        // Within the rounding (and at 16 bits the dither) of three files.
        EXPECT_LE (persisttest::largestDifference (sum, mix.audio), (depth == Depth::int16 ? 5.0f : 4.0f) * stepSize);
        EXPECT_GT (peakOf (mix.audio), 0.05f);
    }
}

TEST (Export, MultisampleMapsEveryVelocityAndKeyOnce)
{
    OrrinthProcessor proc;
    placeStack (proc);
    testaudio::TempFolder tmp;

    struct Case { int steps; bool chromatic; const char* notes; };
    for (const auto& c : { Case { 4, false, "" }, Case { 16, false, "" }, Case { 8, true, "58-60" } })
    {
        SCOPED_TRACE (juce::String (c.steps) + (c.chromatic ? " steps over notes" : " steps, one-shot"));
        proc.setParamValue ("notemode", c.chromatic ? 1.0f : 0.0f);
        auto o = ExportOptions();
        o.velocitySteps = c.steps;
        if (c.chromatic)
        {
            o.lowNote = 58;
            o.highNote = 60;
        }
        const auto folder = tmp.file ("Kick " + juce::String (c.steps) + (c.chromatic ? "c" : ""));
        const auto r = proc.exportInstrument (folder, false, o);
        ASSERT_TRUE (r.ok()) << KickExporter::message (r);

        const auto sfz = folder.getChildFile (folder.getFileName() + ".sfz");
        ASSERT_TRUE (sfz.existsAsFile());
        Opcodes group;
        const auto regions = readSfz (sfz.loadFileAsString(), group);
        // The range 58 to 60 includes both ends, so it gives three notes: 8 steps make 24 regions,
        // while a one-shot export has one region a step.
        const auto notes = c.chromatic ? 3 : 1;
        ASSERT_EQ ((int) regions.size(), c.steps * notes);
        EXPECT_EQ (group["loop_mode"], "one_shot");
        EXPECT_EQ (group.count ("pitch_keytrack") == 1, ! c.chromatic); // one-shot keys never transpose

        // Every key and every velocity 1..127 plays exactly one region.
        std::map<int, float> peakAtVelocity;
        auto loudest = 0.0f;
        // Covers all 128 keys although the chromatic case renders only notes 58 to 60, so the
        // outer regions must stretch down to key 0 and up to key 127. Velocity 0 is left out
        // because MIDI treats such a note-on as a note-off.
        for (int key = 0; key < 128; ++key)
            for (int velocity = 1; velocity <= 127; ++velocity)
            {
                int hits = 0;
                for (const auto& region : regions)
                    hits += key >= intOf (region, "lokey") && key <= intOf (region, "hikey") && velocity >= intOf (region, "lovel")
                            && velocity <= intOf (region, "hivel");
                ASSERT_EQ (hits, 1) << "key " << key << ", velocity " << velocity;
            }
        EXPECT_EQ (intOf (regions.front(), "lovel"), 1);

        for (const auto& region : regions)
        {
            const auto file = folder.getChildFile (region.at ("sample"));
            ASSERT_TRUE (file.existsAsFile()) << region.at ("sample");
            const auto back = readAudio (file);
            EXPECT_EQ (back.bits, 24);
            // The curve's top is where the file was rendered.
            EXPECT_EQ (region.at ("amp_velcurve_" + region.at ("hivel")), "1");
            loudest = std::max (loudest, peakOf (back.audio));
            // Peaks are gathered from one key only, so the files compared differ by velocity and
            // not by pitch. They are filed under the top velocity of their step, which is the one
            // they were rendered at.
            if (intOf (region, "pitch_keycenter") == (c.chromatic ? 60 : 36))
                peakAtVelocity[intOf (region, "hivel")] = peakOf (back.audio);
        }
        // One gain for all: the loudest file is at the cook's ceiling, soft steps stay soft
        // (full velocity sensitivity: the level follows the velocity).
        EXPECT_NEAR (loudest, 0.95f, 1.0e-4f);
        ASSERT_EQ ((int) peakAtVelocity.size(), c.steps);
        const auto top = peakAtVelocity.rbegin()->second;
        const auto softest = peakAtVelocity.begin();
        // The map is sorted by velocity, so its first entry is the softest step and its last the
        // loudest. If the softest step ended at 32, its peak would have to be about 32/127, or
        // 0.252, of the top one.
        EXPECT_NEAR (softest->second / top, (float) softest->first / 127.0f, 0.01f);
    }
}

TEST (Export, AlternatesBecomeRoundRobinRegionsOneTurnEach)
{
    // The body with two more takes (softer, and at another rate), the tone with one: three turns.
    OrrinthProcessor proc;
    placeStack (proc);
    auto& takes = proc.slots().alternates();
    ASSERT_TRUE (takes.addAudio (0, testaudio::kickBody (52.0, 0.5, 0.45f), 44100.0, "body soft", "/nowhere/body soft.wav"));
    ASSERT_TRUE (takes.addAudio (0, testaudio::decayingSine (1, 24000, 48000.0, 60.0, 0.3f), 48000.0, "body low", "/nowhere/body low.wav"));
    ASSERT_TRUE (takes.addAudio (2, testaudio::decayingSine (2, 20000, 44100.0, 240.0, 0.6f), 44100.0, "tone up", "/nowhere/tone up.wav"));
    testaudio::TempFolder tmp;
    auto o = ExportOptions();
    o.velocitySteps = 4;
    const auto folder = tmp.file ("Turns");
    const auto r = proc.exportInstrument (folder, false, o);
    ASSERT_TRUE (r.ok()) << KickExporter::message (r);

    Opcodes group;
    const auto regions = readSfz (folder.getChildFile ("Turns.sfz").loadFileAsString(), group);
    ASSERT_EQ ((int) regions.size(), 4 * 3);
    // Every key and velocity plays one region per turn, each turn once.
    for (const auto velocity : { 1, 40, 64, 100, 127 })
    {
        std::set<int> positions;
        std::set<juce::String> files;
        for (const auto& region : regions)
            if (velocity >= intOf (region, "lovel") && velocity <= intOf (region, "hivel"))
            {
                EXPECT_EQ (intOf (region, "seq_length"), 3);
                positions.insert (intOf (region, "seq_position"));
                files.insert (region.at ("sample"));
            }
        EXPECT_EQ (positions, (std::set<int> { 1, 2, 3 })) << velocity;
        ASSERT_EQ (files.size(), 3u);
        // Each turn is a kick of its own: the files differ.
        std::vector<juce::AudioBuffer<float>> audio;
        for (const auto& name : files)
        {
            ASSERT_TRUE (folder.getChildFile (name).existsAsFile()) << name;
            audio.push_back (readAudio (folder.getChildFile (name)).audio);
        }
        EXPECT_FALSE (testaudio::sameAudio (audio[0], audio[1]));
        EXPECT_FALSE (testaudio::sameAudio (audio[1], audio[2]));
    }

    // The first turn is the multisample the stack made without alternates, file for file.
    OrrinthProcessor plain;
    placeStack (plain);
    const auto before = tmp.file ("Plain");
    ASSERT_TRUE (plain.exportInstrument (before, false, o).ok());
    for (const auto& file : filesIn (before))
        if (file.hasFileExtension ("wav"))
        {
            SCOPED_TRACE (file.getFileName());
            EXPECT_TRUE (file.hasIdenticalContentTo (folder.getChildFile (file.getFileName().replace ("Plain", "Turns"))));
        }
}

TEST (Export, ExistingFoldersFullDisksAndBadNamesNeverLoseAFile)
{
    OrrinthProcessor proc;
    placeStack (proc);
    testaudio::TempFolder tmp;
    const auto folder = tmp.file ("kick");
    ASSERT_TRUE (proc.exportLayers (folder, false, {}).ok());
    // Looks afresh at each call for dot-named entries beside the target, where a working folder
    // left by a failed export would show.
    const auto hidden = [&] { return tmp.dir.findChildFiles (juce::File::findFilesAndDirectories, false, ".*").size(); };

    {
        SCOPED_TRACE ("an existing folder is refused unless replacing is asked for, then replaced whole");
        ASSERT_TRUE (folder.getChildFile ("mine.txt").replaceWithText ("keep me"));
        const auto refused = proc.exportLayers (folder, false, {});
        EXPECT_EQ (refused.status, KickExporter::Status::folderExists);
        EXPECT_TRUE (folder.getChildFile ("mine.txt").existsAsFile());
        EXPECT_TRUE (proc.exportInstrument (folder, true, {}).ok());
        EXPECT_FALSE (folder.getChildFile ("mine.txt").exists());
        EXPECT_TRUE (folder.getChildFile ("kick.sfz").existsAsFile());
    }
    {
        SCOPED_TRACE ("the disk fills up midway: the old folder stays as it was");
        const auto before = filesIn (folder);
        {
            // The limit holds only inside these inner braces, so the folder is examined after it
            // is lifted. At six bytes a frame, 24-bit stereo passes 20000 bytes after some 3300
            // frames, well inside a file and not at its start.
            const persisttest::FileSizeLimit limit (20000);
            const auto r = proc.exportLayers (folder, true, {});
            EXPECT_EQ (r.status, KickExporter::Status::writeFailed);
            EXPECT_EQ (KickExporter::message (r), "(!) could not write the kick to " + folder.getFullPathName());
        }
        EXPECT_EQ (filesIn (folder), before);
        EXPECT_EQ (hidden(), 0);
    }
    {
        SCOPED_TRACE ("names the file system refuses are made legal; a taken name is numbered on");
        auto o = ExportOptions();
        // With the naming below this expands to ../dark/7:"kick*?". Dropping the slashes, colon,
        // quotes, star and question mark and then the leading dots leaves dark7kick, so the
        // recipe's name can't lead out of the folder.
        o.namePattern = "{recipe}/{n}:\"kick*?\"";
        const KickExporter exporter (proc.layers(), 3, 44100.0, o);
        const auto naming = KickExporter::Naming { "20261218-101500", 7, "../dark" };
        juce::Random random (1);
        const auto one = exporter.writeKick (tmp.dir, naming, random);
        const auto two = exporter.writeKick (tmp.dir, naming, random);
        ASSERT_TRUE (one.ok() && two.ok());
        EXPECT_EQ (one.target.getFileName(), "dark7kick.wav");
        EXPECT_EQ (two.target.getFileName(), "dark7kick 2.wav");
        EXPECT_EQ (one.target.getParentDirectory(), tmp.dir);
    }
    {
        SCOPED_TRACE ("a read-only folder: nothing written, nothing left");
        const auto locked = tmp.file ("locked");
        ASSERT_TRUE (locked.createDirectory());
        // Mode 0500 takes away writing but keeps reading and entering, so the count of entries
        // below can still list the folder and its zero means something.
        chmod (locked.getFullPathName().toRawUTF8(), 0500);
        // Root writes into read-only folders; the full disk above walks the same road for it.
        if (::geteuid() != 0)
        {
            EXPECT_EQ (proc.exportLayers (locked.getChildFile ("stems"), false, {}).status, KickExporter::Status::writeFailed);
            const auto kick = KickExporter (proc.layers(), 3, 44100.0, {}).writeKick (locked, KickExporter::Naming::now (1, "x"),
                                                                                   juce::Random::getSystemRandom());
            EXPECT_EQ (kick.status, KickExporter::Status::writeFailed);
            EXPECT_EQ (locked.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 0);
        }
        chmod (locked.getFullPathName().toRawUTF8(), 0700);
    }
}

// A multisample cancelled while its files are being written: the hidden folder goes, the
// earlier folder it was to replace stays as it was, and the message says both.
TEST (Export, ACancelledInstrumentLeavesTheEarlierFolderAsItWas)
{
    OrrinthProcessor proc;
    placeStack (proc);
    proc.setParamValue ("notemode", 1.0f);
    testaudio::TempFolder tmp;
    const auto folder = tmp.file ("kick instrument");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("mine.txt").replaceWithText ("keep me"));

    auto wide = ExportOptions();
    wide.velocitySteps = 16;
    wide.lowNote = 0;
    wide.highNote = 127;
    auto job = proc.startInstrumentExport (folder, true, wide);
    // Past the first pass: the takes are being written into the hidden folder.
    while (job->fraction() < 0.6f && ! job->isDone())
        juce::Thread::sleep (1);
    job->cancel();
    while (! job->isDone())
        juce::Thread::sleep (1);

    EXPECT_EQ (job->result().status, KickExporter::Status::cancelled);
    EXPECT_EQ (KickExporter::message (job->result()), "export cancelled: nothing was written, kick instrument is as it was");
    EXPECT_EQ (filesIn (folder).size(), 1);
    EXPECT_EQ (folder.getChildFile ("mine.txt").loadFileAsString(), "keep me");
    EXPECT_EQ (tmp.dir.findChildFiles (juce::File::findFilesAndDirectories, false, ".*").size(), 0);
}

TEST (Export, NothingToExportIsSaidPlainly)
{
    OrrinthProcessor proc;
    testaudio::TempFolder tmp;
    const auto empty = proc.exportLayers (tmp.file ("stems"), false, {});
    EXPECT_EQ (empty.status, KickExporter::Status::empty);
    EXPECT_EQ (KickExporter::message (empty), "(!) nothing to export: the cauldron is empty; add ingredients first");
    EXPECT_EQ (proc.exportInstrument (tmp.file ("sfz"), false, {}).status, KickExporter::Status::empty);

    placeStack (proc);
    // Layers are present now but the master mutes them, which must be reported as silent and not
    // as empty. The two checks at the end cover every attempt in this test: neither a file nor a
    // bare folder may remain.
    proc.setParamValue ("master", 0.0f);
    EXPECT_EQ (proc.exportInstrument (tmp.file ("sfz"), false, {}).status, KickExporter::Status::silent);
    EXPECT_FALSE (proc.cook());
    EXPECT_EQ (filesIn (tmp.dir).size(), 0);
    EXPECT_EQ (tmp.dir.findChildFiles (juce::File::findDirectories, false, "*").size(), 0);
}

TEST (Export, OptionsSurviveTheirTextAndBrokenValuesFallBack)
{
    // A field that toText dropped would come back as its default and break the equality, so a new
    // option should be given a value other than its default here.
    auto o = optionsOf (Format::flac, Depth::int16, 96000, true);
    o.level = ExportOptions::Level::normalise;
    o.peakDb = -3.5f;
    o.namePattern = "{recipe} {n}";
    o.velocitySteps = 16;
    o.lowNote = 24;
    o.highNote = 48;
    EXPECT_TRUE (ExportOptions::fromText (o.toText()) == o);

    // Each entry has a known key with an unusable value, such as a peak that is not a number, a
    // name of nothing but slashes, or a note range whose low end lies above its high end. The
    // result must equal the plain defaults in every field.
    const auto broken = ExportOptions::fromText ("format=ogg\nbits=12\nrate=12345\npeak=nan\nname=///\nvelocities=5\nnotes=90:10\n");
    EXPECT_TRUE (broken == ExportOptions());
    EXPECT_TRUE (ExportOptions::fromText ("garbage without equals\n\0\n") == ExportOptions());
    EXPECT_EQ (ExportOptions::fromText ("format=aiff\nbits=32f").depth, Depth::int24); // AIFF carries no float
}
