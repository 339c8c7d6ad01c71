// Cooking: the elixir's length, tail fade and peak rule, the WAV file and its name, the
// failure statuses with their messages, and the elixir numbering.
#include "PersistenceTestSupport.h"
#include "persistence/Folders.h"
#include "persistence/ElixirFile.h"
#include "export/ElixirShaping.h"

#include <gtest/gtest.h>

using enginetest::constant;
using enginetest::placeSample;
using persisttest::FileSizeLimit;
using persisttest::filesIn;
using persisttest::readAudio;

namespace
{
using Status = Cook::Status;

// A processor whose slot 0 holds `base` samples of silence (it rules the length) and whose
// slot 1 holds two seconds of `level`, both at 44.1 kHz: every elixir sample before the tail
// fade is then level * master, and the fade is seen alone.
void baseAndConstantCore (OrrinthProcessor& proc, int base, float level)
{
    placeSample (proc, 0, constant (1, base, 0.0f), 44100.0, "base");
    placeSample (proc, 1, constant (2, 88200, level), 44100.0, "core");
    proc.setParamValue ("mix1", 1.0f);
    proc.setParamValue ("master", 1.0f);
}

float fadeGain (int fade, int k)
{
    return (std::cos (juce::MathConstants<float>::pi * (float) (fade - k) / (float) fade) + 1.0f) / 2.0f;
}

// The 24-bit writer truncates: a sample read back may sit up to one step below the float
// written, plus the float rounding of the scaling.
constexpr float wavStep = 2.0f / 8388608.0f;
} // namespace

TEST (Cook, LengthKeepsBetweenAFifthOfASecondAndTenSeconds)
{
    struct Case { double rate; int baseSamples; double baseRate; int expected; };
    const Case cases[] {
        { 48000.0, 2400, 48000.0, 9600 },    // a 0.05 s layer: the 0.2 s floor
        { 48000.0, 240000, 8000.0, 480000 }, // a 30 s layer: the 10 s ceiling
        { 44100.0, 22050, 44100.0, 22050 },  // in between: the ruling itself
        { 44100.0, 100, 44100.0, 8820 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.baseSamples) + " samples at " + juce::String (c.baseRate) + " Hz, cooked at " + juce::String (c.rate));
        OrrinthProcessor proc;
        proc.prepareToPlay (c.rate, 512);
        placeSample (proc, 0, constant (1, c.baseSamples, 0.25f), c.baseRate);
        ASSERT_TRUE (proc.cook());
        const auto back = readAudio (proc.cooked().elixirPath());
        EXPECT_EQ (back.audio.getNumSamples(), c.expected);
        EXPECT_EQ (back.rate, c.rate);
        EXPECT_EQ (back.audio.getNumChannels(), 2);
        EXPECT_EQ (back.bits, 24);
    }
}

TEST (Cook, TailFadesAlongARaisedCosine)
{
    EXPECT_EQ (kickshaping::elixirFadeLength (8820, 44100.0), 1323);
    EXPECT_EQ (kickshaping::elixirFadeLength (22050, 44100.0), 3307);
    EXPECT_EQ (kickshaping::elixirFadeLength (35280, 44100.0), 5292);
    EXPECT_EQ (kickshaping::elixirFadeLength (441000, 44100.0), 5292);
    EXPECT_EQ (kickshaping::elixirFadeLength (1000, 44100.0), 441);
    EXPECT_EQ (kickshaping::elixirFadeLength (300, 44100.0), 300); // never beyond the elixir

    struct Case { int base, length, fade; };
    for (const auto c : { Case { 4410, 8820, 1323 }, Case { 22050, 22050, 3307 }, Case { 44100, 44100, 5292 } })
    {
        SCOPED_TRACE (c.length);
        OrrinthProcessor proc;
        baseAndConstantCore (proc, c.base, 0.5f);
        ASSERT_TRUE (proc.cook());
        const auto back = readAudio (proc.cooked().elixirPath());
        ASSERT_EQ (back.audio.getNumSamples(), c.length);
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < c.length - c.fade; i += 97)
                ASSERT_NEAR (back.audio.getSample (ch, i), 0.5f, wavStep) << i;
            for (int k = 0; k < c.fade; ++k)
                ASSERT_NEAR (back.audio.getSample (ch, c.length - 1 - k), 0.5f * fadeGain (c.fade, k), wavStep) << k;
        }
        EXPECT_EQ (back.audio.getSample (0, c.length - 1), 0.0f);
    }
}

TEST (Cook, LoudElixirsComeDownToNinetyFivePercentQuietOnesStay)
{
    for (const auto level : { 1.4f, 0.5f, 0.95f })
    {
        SCOPED_TRACE (level);
        OrrinthProcessor proc;
        baseAndConstantCore (proc, 22050, level);
        ASSERT_TRUE (proc.cook());
        const auto expected = level > 0.95f ? 0.95f : level;
        const auto back = readAudio (proc.cooked().elixirPath());
        EXPECT_NEAR (back.audio.getSample (0, 1000), expected, wavStep);
        EXPECT_NEAR (back.audio.getSample (1, 15000), expected, wavStep);
        EXPECT_NEAR (back.audio.getMagnitude (0, back.audio.getNumSamples()), expected, wavStep);

        // The overview is the cooked buffer's, in the layout of a slot's peaks.
        ASSERT_EQ (proc.cooked().elixirPeaks().size(), SlotBank::peakBins);
        EXPECT_NEAR (proc.cooked().elixirPeaks()[0], expected, 1e-6f);
    }
}

TEST (Cook, FailuresLeaveTheirStatusMessageAndThePreviousElixir)
{
    OrrinthProcessor proc;
    EXPECT_EQ (proc.cooked().status(), Status::empty);
    EXPECT_FALSE (proc.cook());
    EXPECT_EQ (proc.cooked().statusMessage(), "(!) the cauldron is empty; add ingredients first");

    baseAndConstantCore (proc, 22050, 0.5f);
    ASSERT_TRUE (proc.cook());
    EXPECT_EQ (proc.cooked().status(), Status::ok);
    EXPECT_TRUE (proc.cooked().statusMessage().isEmpty());
    const auto path = proc.cooked().elixirPath();
    const auto name = proc.cooked().elixirName();
    const auto peaks = proc.cooked().elixirPeaks();

    // At zero or trimmed away: the render is silent.
    const std::vector<std::vector<std::pair<const char*, float>>> silencers {
        { { "master", 0.0f } },
        { { "rev1", 1.0f }, { "strt1", 100.0f }, { "end1", 0.0f } },
    };
    for (const auto& settings : silencers)
    {
        SCOPED_TRACE (settings.front().first);
        OrrinthProcessor silent;
        baseAndConstantCore (silent, 22050, 0.5f);
        for (const auto& [id, value] : settings)
            silent.setParamValue (id, value);
        EXPECT_FALSE (silent.cook());
        EXPECT_EQ (silent.cooked().status(), Status::silent);
        EXPECT_EQ (silent.cooked().statusMessage(), "(!) nothing to hear: every layer is muted, at zero, or trimmed to silence");
    }

    // Nothing counts for the length: every loaded slot muted.
    proc.setParamValue ("mute0", 1.0f);
    proc.setParamValue ("mute1", 1.0f);
    EXPECT_FALSE (proc.cook());
    EXPECT_EQ (proc.cooked().status(), Status::empty);
    EXPECT_EQ (proc.cooked().elixirPath(), path);
    EXPECT_EQ (proc.cooked().elixirName(), name);
    EXPECT_EQ (proc.cooked().elixirPeaks(), peaks);
    EXPECT_EQ (proc.cooked().exportElixir(), path);
}

TEST (Cook, BeforeAnyHostPreparationTheCookRunsAt44100)
{
    OrrinthProcessor proc;
    placeSample (proc, 0, constant (1, 48000, 0.3f), 48000.0);
    ASSERT_TRUE (proc.cook());
    const auto back = readAudio (proc.cooked().elixirPath());
    EXPECT_EQ (back.rate, 44100.0);
    EXPECT_EQ (back.audio.getNumSamples(), 44100);
}

TEST (Cook, ElixirFileIsNamedByTheSecondAndARandomSuffixInTheElixirFolder)
{
    OrrinthProcessor proc;
    const auto folder = persistence::elixirFolder();
    folder.deleteRecursively(); // this test counts the files it makes
    EXPECT_EQ (folder, juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Music/Orrinth/Elixirs"));
    EXPECT_FALSE (folder.exists()); // asking does not create it

    baseAndConstantCore (proc, 22050, 0.5f);
    const auto before = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    ASSERT_TRUE (proc.cook());
    const auto firstPath = proc.cooked().elixirPath();
    ASSERT_TRUE (proc.cook());
    const auto after = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");

    const auto files = filesIn (folder);
    ASSERT_EQ (files.size(), 2);
    EXPECT_NE (firstPath, proc.cooked().elixirPath());
    for (const auto& f : files)
    {
        const auto n = f.getFileName();
        SCOPED_TRACE (n);
        EXPECT_TRUE (n.startsWith ("Elixir_"));
        EXPECT_TRUE (n.endsWith (".wav"));
        EXPECT_EQ (n.length(), 7 + 15 + 1 + 4 + 4);
        EXPECT_TRUE (n.substring (7, 22) == before || n.substring (7, 22) == after);
        EXPECT_TRUE (n.substring (23, 27).containsOnly ("0123456789abcdef"));
    }
    // Two cooks within one second differ only in the suffix.
    if (before == after)
    {
        EXPECT_EQ (files[0].getFileName().substring (0, 23), files[1].getFileName().substring (0, 23));
    }

    EXPECT_EQ (juce::File (proc.cooked().elixirPath()).getParentDirectory(), folder);
    EXPECT_EQ (proc.cooked().exportElixir(), proc.cooked().elixirPath());
    juce::File (proc.cooked().elixirPath()).deleteFile();
    EXPECT_TRUE (proc.cooked().exportElixir().isEmpty());

    // A taken name makes the writer draw again: replaying the same draws, the second write
    // finds its first name taken (within the same second) and takes the next one.
    testaudio::TempFolder tmp;
    const auto buffer = constant (2, 1000, 0.25f);
    juce::Random firstDraws (4242), sameDraws (4242), replay (4242);
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    const juce::File one (persistence::writeNewElixir (tmp.dir, buffer, 44100.0, firstDraws));
    const juce::File two (persistence::writeNewElixir (tmp.dir, buffer, 44100.0, sameDraws));
    EXPECT_NE (one, two);
    const auto firstName = persistence::elixirFileName (stamp, replay.nextInt (65536));
    const auto secondName = persistence::elixirFileName (stamp, replay.nextInt (65536));
    if (one.getFileName() == firstName && two.getFileName().substring (0, 23) == firstName.substring (0, 23))
    {
        EXPECT_EQ (two.getFileName(), secondName);
    }
    EXPECT_EQ (persistence::elixirFileName ("20240102-030405", 10), "Elixir_20240102-030405_000a.wav");
}

TEST (Cook, WriteFailuresLeaveNoFileBehind)
{
    const auto writeFailed = [] (OrrinthProcessor& proc)
    {
        EXPECT_FALSE (proc.cook());
        EXPECT_EQ (proc.cooked().status(), Status::writeFailed);
        EXPECT_EQ (proc.cooked().statusMessage(), "(!) could not write the kick to " + persistence::elixirFolder().getFullPathName());
        EXPECT_TRUE (proc.cooked().elixirPath().isEmpty());
        EXPECT_TRUE (proc.cooked().exportElixir().isEmpty());
    };

    {
        SCOPED_TRACE ("the folder cannot be created: a file holds its name");
        OrrinthProcessor proc;
        baseAndConstantCore (proc, 22050, 0.5f);
        const auto folder = persistence::elixirFolder();
        folder.deleteRecursively();
        ASSERT_TRUE (folder.getParentDirectory().createDirectory());
        ASSERT_TRUE (folder.replaceWithText ("in the way"));
        writeFailed (proc);
        EXPECT_EQ (folder.loadFileAsString(), "in the way");
        folder.deleteFile();
    }
    {
        SCOPED_TRACE ("the disk fills up in the middle of the file");
        OrrinthProcessor proc;
        baseAndConstantCore (proc, 44100, 0.5f); // 264 kB of audio
        ASSERT_TRUE (persistence::elixirFolder().createDirectory());
        const auto before = filesIn (persistence::elixirFolder());
        {
            const FileSizeLimit limit (100000);
            writeFailed (proc);
        }
        EXPECT_EQ (filesIn (persistence::elixirFolder()), before);
    }
    {
        SCOPED_TRACE ("all 32 candidate names are taken");
        testaudio::TempFolder tmp;
        // Occupy the 32 names the seeded generator will offer, for this second and the next two.
        // One clock reading for all three: read afresh each time, a second that ends between two
        // readings would leave its successor unoccupied.
        juce::Array<juce::File> taken;
        const auto now = juce::Time::getCurrentTime();
        for (int second = 0; second < 3; ++second)
        {
            const auto stamp = (now + juce::RelativeTime::seconds (second)).formatted ("%Y%m%d-%H%M%S");
            juce::Random replay (99);
            for (int i = 0; i < 32; ++i)
            {
                const auto f = tmp.file (persistence::elixirFileName (stamp, replay.nextInt (65536)));
                f.replaceWithText ("earlier elixir");
                taken.add (f);
            }
        }
        juce::Random draws (99);
        EXPECT_TRUE (persistence::writeNewElixir (tmp.dir, constant (2, 1000, 0.25f), 44100.0, draws).isEmpty());
        for (const auto& f : taken)
            EXPECT_EQ (f.loadFileAsString(), "earlier elixir"); // never overwritten
        EXPECT_EQ (filesIn (tmp.dir).size(), taken.size());
    }
}

TEST (Cook, ElixirsAreNumberedOnAcrossHostStateAndFormulas)
{
    testaudio::TempFolder tmp;
    const auto kick = slottest::writeKick (tmp.file ("kick.wav"), 0.3);

    OrrinthProcessor first;
    ASSERT_TRUE (first.slots().loadSample (0, kick));
    ASSERT_TRUE (first.cook());
    EXPECT_EQ (first.cooked().elixirName(), "ELIXIR #1");
    ASSERT_TRUE (first.cook());
    EXPECT_EQ (first.cooked().elixirName(), "ELIXIR #2");
    EXPECT_EQ ((int) first.parameterTree().state.getProperty ("elixirCount"), 2);

    juce::MemoryBlock blob;
    first.getStateInformation (blob);
    OrrinthProcessor second;
    persisttest::restore (second, blob);
    ASSERT_TRUE (second.cook());
    EXPECT_EQ (second.cooked().elixirName(), "ELIXIR #3");

    // A formula's count replaces the count so far, in either direction.
    second.parameterTree().state.setProperty ("elixirCount", 7, nullptr);
    ASSERT_TRUE (second.saveFormula (tmp.file ("seven.kickformula")));
    OrrinthProcessor third;
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE (third.slots().loadSample (0, kick) && third.cook());
    ASSERT_TRUE (third.loadFormula (tmp.file ("seven.kickformula")));
    ASSERT_TRUE (third.cook());
    EXPECT_EQ (third.cooked().elixirName(), "ELIXIR #8");
}

// When the Base counts for the length but cannot sound, live hits go uncut (the ruling is 0),
// and the cook takes its length from the other layers that count instead of failing as empty.
TEST (Cook, ABaseThatCannotSoundPassesTheLengthToTheOtherLayers)
{
    struct Case
    {
        const char* why;
        int baseSamples;
        std::vector<std::pair<const char*, float>> settings;
    };
    const Case cases[] {
        { "negative offset past the Base's end", 4410, { { "off0", -500.0f } } },
        { "Base shorter than 4 samples", 3, {} },
        { "empty region: reversed, start 100 %, end 0 %", 4410, { { "rev0", 1.0f }, { "strt0", 100.0f }, { "end0", 0.0f } } },
    };
    constexpr int coreSamples = 13230; // 0.3 s at 44.1 kHz
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        OrrinthProcessor proc;
        placeSample (proc, 0, constant (1, c.baseSamples, 0.4f), 44100.0, "base");
        placeSample (proc, 1, constant (1, coreSamples, 0.3f), 44100.0, "core");
        proc.setParamValue ("mix1", 1.0f);
        for (const auto& [id, v] : c.settings)
            proc.setParamValue (id, v);
        ASSERT_TRUE (proc.layers().countsForLength (0));
        EXPECT_EQ (proc.layers().computeCutoffSamples (44100.0), 0.0);
        EXPECT_NEAR (proc.layers().cookLengthSamples (44100.0), coreSamples, 1e-6);

        ASSERT_TRUE (proc.cook()) << proc.cooked().statusMessage();
        const auto back = readAudio (proc.cooked().elixirPath());
        EXPECT_EQ (back.audio.getNumSamples(), coreSamples);
        EXPECT_NEAR (back.audio.getSample (0, 100), 0.3f * 0.9f, wavStep); // the Core alone, at the default master

        // Live, the ruling stays as it was: no cut-off, so the Core plays its whole length.
        const auto played = enginetest::play (proc, { { 0, 127 } }, coreSamples + 2000, 512);
        EXPECT_NEAR (played.getSample (0, coreSamples - 100), 0.3f * 0.9f, 1e-5f);
        EXPECT_EQ (played.getSample (0, coreSamples + 10), 0.0f);
    }

    // A Base that can sound keeps ruling the cook, even when it is the shorter layer.
    OrrinthProcessor ruled;
    placeSample (ruled, 0, constant (1, 4410, 0.4f), 44100.0, "base");
    placeSample (ruled, 1, constant (1, coreSamples, 0.3f), 44100.0, "core");
    EXPECT_NEAR (ruled.layers().cookLengthSamples (44100.0), 4410.0, 1e-6);
}
