#include "analysis/OnsetDetection.h"
#include "analysis/PitchDetection.h"
#include "generate/LayerGenerator.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace generate;

namespace
{
Settings settingsOf (const juce::String& text)
{
    const auto parsed = parse (text);
    EXPECT_TRUE (parsed.settings.has_value()) << text << ": " << parsed.problem;
    return parsed.settings.value_or (Settings {});
}

// FNV-1a over the samples' bits: any change to what a setting makes shows here.
juce::uint64 fingerprint (const juce::AudioBuffer<float>& audio)
{
    juce::uint64 hash = 1469598103934665603ull;
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        juce::uint32 bits;
        const auto sample = audio.getSample (0, i);
        std::memcpy (&bits, &sample, sizeof bits);
        for (int b = 0; b < 4; ++b)
            hash = (hash ^ ((bits >> (8 * b)) & 0xffu)) * 1099511628211ull;
    }
    return hash;
}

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
        for (int i = 0; i < numControls (kind); ++i)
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
                             Bad { "sub:end=4O", "not a number" }, Bad { "click:tone=nan", "not a number" } })
    {
        const auto parsed = parse (bad.text);
        EXPECT_FALSE (parsed.settings.has_value()) << bad.text;
        EXPECT_TRUE (parsed.problem.contains (bad.problem)) << bad.text << ": " << parsed.problem;
    }
    EXPECT_EQ (settingsOf ("SUB").layerName(), "sub 50 Hz");
    EXPECT_EQ (settingsOf ("click:tone=3200").layerName(), "click 3.2 kHz");
}
