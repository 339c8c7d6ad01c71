#include "analysis/OnsetDetection.h"
#include "analysis/PitchDetection.h"
#include "SampleFingerprint.h"
#include "generate/LayerGenerator.h"

#include <gtest/gtest.h>

#include <functional>

using namespace generate;

namespace
{
Settings settingsOf (const juce::String& text)
{
    const auto parsed = parse (text);
    EXPECT_TRUE (parsed.settings.has_value()) << text << ": " << parsed.problem;
    return parsed.settings.value_or (Settings {});
}

using testaudio::fingerprint;

double pitchOf (const juce::AudioBuffer<float>& audio, int from, int length)
{
    juce::AudioBuffer<float> part (1, length);
    part.copyFrom (0, 0, audio, 0, from, length);
    SlotAnalysis found;
    detectPitch (part, sampleRate, 0, found);
    return found.pitchHz;
}

const char* const everyKind[] { "sub", "body:wave=1,noise=60", "click", "click:type=1", "noise:attack=12" };
} // namespace

// Every kind makes a kick layer: it starts at once, carries no DC, ends at exactly zero with
// no step before it, peaks at -1 dBFS and lasts as long as its settings say.
TEST (LayerGenerator, EveryKindIsACleanLayerOfItsLength)
{
    for (const auto* text : everyKind)
    {
        SCOPED_TRACE (text);
        const auto settings = settingsOf (text);
        const auto audio = render (settings);
        const auto n = audio.getNumSamples();
        ASSERT_EQ (audio.getNumChannels(), 1);
        EXPECT_NEAR (n, settings.lengthSeconds() * sampleRate, 1.0);

        double sum = 0.0;
        for (int i = 0; i < n; ++i)
            sum += audio.getSample (0, i);
        EXPECT_LT (std::abs (sum / n), 1.0e-5) << "DC";
        EXPECT_NEAR (audio.getMagnitude (0, n), layerPeak, 1.0e-6);
        EXPECT_LE (detectOnset (audio), (int) ((0.002 + settings.get ("attack") / 1000.0) * sampleRate));
        EXPECT_EQ (audio.getSample (0, n - 1), 0.0f);
        // The fade's last steps are small: no click where the layer ends.
        EXPECT_LT (std::abs (audio.getSample (0, n - 2)), 0.02f);
    }
}

// The sweep follows its curve from the start frequency to the end one, as the detector hears it.
TEST (LayerGenerator, SweepMatchesItsStartAndEndFrequencies)
{
    struct Case
    {
        const char* settings;
        double from, to; // seconds of the window the detector hears
    };
    const Case cases[] {
        { "sub:start=100,end=50,sweep=1000,length=2000", 0.0, 0.13 },
        { "sub:start=100,end=50,sweep=1000,length=2000", 0.5, 0.63 },
        { "sub:start=100,end=50,sweep=1000,length=2000", 1.2, 1.6 },
        { "sub:start=180,end=48,sweep=20,length=700", 0.0, 0.7 },
        { "body:start=200,end=150,sweep=300,length=800,noise=0", 0.0, 0.13 },
        { "body:start=300,end=110,sweep=20,length=800,noise=0", 0.1, 0.5 },
        { "sub:start=70,end=70,length=400,drive=80", 0.0, 0.4 },
        { "body:start=200,end=50,sweep=400,length=900,noise=0,curve=80", 0.05, 0.18 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.settings) + " at " + juce::String (c.from));
        const auto settings = settingsOf (c.settings);
        const auto audio = render (settings);
        const auto from = (int) (c.from * sampleRate), length = (int) ((c.to - c.from) * sampleRate);
        // The detector listens from 20 ms into the window, in 90 ms frames; the sweep is judged
        // at the middle of what it hears.
        const auto heard = sweepFrequencyAt (settings, (c.from + 0.02 + c.to) / 2.0);
        EXPECT_NEAR (pitchOf (audio, from, length), heard, heard * 0.02);
    }
    EXPECT_DOUBLE_EQ (sweepFrequencyAt (settingsOf ("sub:start=180,end=48"), 0.0), 180.0);
    EXPECT_DOUBLE_EQ (sweepFrequencyAt (settingsOf ("sub:start=180,end=48,sweep=60"), 0.06), 48.0);
    EXPECT_DOUBLE_EQ (sweepFrequencyAt (settingsOf ("sub:start=180,end=48,sweep=60,curve=50"), 0.06), 48.0);
}

// The generated layers of every formula made before the shape settings, read from their text
// as a formula holds it: the same text back (so the same file names) and the same samples.
TEST (LayerGenerator, LayersMadeBeforeTheShapeSettingsSoundAsTheyDid)
{
    juce::StringArray lines;
    juce::File (ORRINTH_FIXTURES_DIR "/generate/layers-before-shapes.txt").readLines (lines);
    int checked = 0;
    for (const auto& line : lines)
    {
        if (line.startsWith ("#") || line.trim().isEmpty())
            continue;
        const auto text = line.upToFirstOccurrenceOf (" ", false, false);
        const auto settings = settingsOf (text);
        EXPECT_EQ (settings.toText(), text);
        EXPECT_EQ (juce::String::toHexString ((juce::int64) fingerprint (render (settings))),
                   line.fromFirstOccurrenceOf (" ", false, false).trim())
            << text;
        ++checked;
    }
    EXPECT_GE (checked, 60);
}

// Each shape setting changes the layer the way its name says, against the same layer without it.
TEST (LayerGenerator, ShapeSettingsDoWhatTheySay)
{
    // The loudest sample in a window, in dB under the layer's peak.
    const auto levelDb = [] (const juce::AudioBuffer<float>& a, double fromMs, double toMs) {
        const auto from = (int) (fromMs * sampleRate / 1000.0), to = std::min (a.getNumSamples(), (int) (toMs * sampleRate / 1000.0));
        return juce::Decibels::gainToDecibels (a.getMagnitude (0, from, to - from) / layerPeak, -200.0f);
    };
    const auto crossings = [] (const juce::AudioBuffer<float>& a, double fromMs, double toMs) {
        int count = 0;
        for (auto i = (int) (fromMs * sampleRate / 1000.0) + 1; i < (int) (toMs * sampleRate / 1000.0); ++i)
            count += (a.getSample (0, i - 1) < 0.0f) != (a.getSample (0, i) < 0.0f);
        return (double) count;
    };
    struct Case
    {
        const char* shaped;
        const char* plain;
        std::function<double (const juce::AudioBuffer<float>&)> measure;
        double least, most; // what the shaped layer measures
        double change;      // at least this far from the plain one (signed: below when < 0)
    };
    const char* body = "body:start=60,end=60,length=1500,noise=0";
    const Case cases[] {
        // The fall reaches -40 dB at its decay time.
        { "body:start=60,end=60,length=1500,noise=0,decay=600", body, [&] (auto& a) { return levelDb (a, 590, 610); }, -41.5, -38.5, -20 },
        // Held at full level, then released.
        { "body:start=60,end=60,length=1500,noise=0,hold=300,decay=300", body, [&] (auto& a) { return levelDb (a, 280, 300); }, -1.0, 0.0, 1 },
        // Two stages: most of the level is gone early, the rest falls slowly.
        { "body:start=60,end=60,length=1500,noise=0,decay=600,fast=80", "body:start=60,end=60,length=1500,noise=0,decay=600",
          [&] (auto& a) { return levelDb (a, 95, 105); }, -30.0, -12.0, -8 },
        // A slow rise.
        { "body:start=60,end=60,length=1500,noise=0,attack=10", body, [&] (auto& a) { return levelDb (a, 0, 2); }, -60.0, -12.0, -10 },
        // Driven: the level stays up longer.
        { "body:start=60,end=60,length=1500,noise=0,drive=80", body, [&] (auto& a) { return levelDb (a, 590, 610); }, -6.0, 0.0, 3 },
        // A ringing click sings on after the plain one has gone.
        { "click:tone=3000,length=20,ring=100", "click:tone=3000,length=20", [&] (auto& a) { return levelDb (a, 8, 12); }, -60.0, 0.0, 20 },
        // The burst's tone glides down: fewer crossings late in it.
        { "noise:tone=8000,decay=300,end=300", "noise:tone=8000,decay=300", [&] (auto& a) { return crossings (a, 150, 290); }, 10, 400, -400 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shaped);
        const auto shaped = render (settingsOf (c.shaped)), plain = render (settingsOf (c.plain));
        const auto measured = c.measure (shaped), before = c.measure (plain);
        EXPECT_GE (measured, c.least);
        EXPECT_LE (measured, c.most);
        if (c.change < 0)
            EXPECT_LE (measured - before, c.change) << "plain: " << before;
        else
            EXPECT_GE (measured - before, c.change) << "plain: " << before;
        // The text form names the shape settings off their default, and reads back to them.
        EXPECT_EQ (settingsOf (c.shaped).toText(), settingsOf (settingsOf (c.shaped).toText()).toText());
        EXPECT_TRUE (settingsOf (c.shaped).toText().length() > settingsOf (c.plain).toText().length());
    }
}

// The same settings give the same samples, bit for bit; these fingerprints pin what each
// setting makes, so a recipe that makes its layers again sounds as it did when it was saved.
TEST (LayerGenerator, SameSettingsGiveTheSameSamplesForever)
{
    struct Pinned
    {
        const char* settings;
        juce::uint64 fingerprint;
    };
    const Pinned pinned[] {
        { "sub", 0x625383b5e5e35c40ull },
        { "body:wave=1,noise=60", 0xe9d2c18227349eaeull },
        { "click", 0xedbe8a0b8f9cd8e6ull },
        { "click:type=1", 0xa4507ca84cd4af76ull },
        { "noise:attack=12", 0xa21e85ed95f561b8ull },
    };
    for (const auto& p : pinned)
    {
        const auto a = render (settingsOf (p.settings)), b = render (settingsOf (p.settings));
        EXPECT_EQ (fingerprint (a), fingerprint (b)) << p.settings;
        EXPECT_EQ (fingerprint (a), p.fingerprint) << p.settings << " 0x" << std::hex << fingerprint (a);
    }
}

TEST (LayerGenerator, SettingsAreHeldToTheirRangesAndReadBackFromText)
{
    const auto wild = settingsOf ("sub:start=1e9,end=-5,sweep=0,length=1e6,drive=200");
    EXPECT_EQ (wild.toText(), "sub:start=500,end=20,sweep=1,length=3000,drive=100");
    EXPECT_EQ (settingsOf ("body:curve=400,fast=-3,hold=1e9").toText(),
               "body:wave=0,start=420,end=110,sweep=25,length=260,noise=10,curve=100,hold=1000");
    EXPECT_EQ (settingsOf ("click:tone=3333.3333").get ("tone"), 3333.0f);
    EXPECT_EQ (settingsOf ("sub:end=48.26").get ("end"), 48.3f);

    Settings broken = Settings::defaults (Kind::noise);
    broken.values[0] = std::numeric_limits<float>::quiet_NaN();
    broken.values[2] = 1.0e30f;
    EXPECT_EQ (broken.clamped().toText(), "noise:tone=6000,attack=1,decay=2000");
    EXPECT_GT (render (broken).getNumSamples(), 0);

    for (auto kind : { Kind::sub, Kind::body, Kind::click, Kind::noise })
    {
        auto s = Settings::defaults (kind);
        for (int i = 0; i < numSettings (kind); ++i)
            s.values[(size_t) i] = control (kind, i).min + (control (kind, i).max - control (kind, i).min) * 0.37f;
        s = s.clamped();
        EXPECT_EQ (settingsOf (s.toText()), s) << s.toText();
    }

    struct Bad
    {
        const char* text;
        const char* problem;
    };
    for (const auto& bad : { Bad { "", "unknown kind" }, Bad { "kick:start=1", "unknown kind" },
                             Bad { "sub:pitch=40", "no setting" }, Bad { "sub:end=", "not a number" },
                             Bad { "sub:end=4O", "not a number" }, Bad { "click:tone=nan", "not a number" },
                             Bad { "click:hold=50", "no setting" }, Bad { "noise:end=low", "not a number" } })
    {
        const auto parsed = parse (bad.text);
        EXPECT_FALSE (parsed.settings.has_value()) << bad.text;
        EXPECT_TRUE (parsed.problem.contains (bad.problem)) << bad.text << ": " << parsed.problem;
    }
    EXPECT_EQ (settingsOf ("SUB").layerName(), "sub 50 Hz");
    EXPECT_EQ (settingsOf ("click:tone=3200").layerName(), "click 3.2 kHz");
}
