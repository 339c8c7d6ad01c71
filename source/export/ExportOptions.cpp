/*
 * Holds the rules for export settings: which values are allowed, how they are stored as key=value
 * text, and how a file name is built from them. toText and fromText are a pair, and fromText ends
 * in sanitised, so text from disk comes out with values the instrument offers. The key functions
 * supply the words both directions rely on. sanitised in turn uses exportnames::legal to judge the
 * name pattern, the same function that fromPattern applies to the finished name.
 */
#include "export/ExportOptions.h"

#include <cmath>

namespace
{
// The word serves three ends: the settings text, the file extension and, in capitals, the
// description. Changing one changes all three, and fromText must know the same word.
const char* formatKey (ExportOptions::Format f)
{
    switch (f)
    {
        case ExportOptions::Format::aiff: return "aiff";
        case ExportOptions::Format::flac: return "flac";
        case ExportOptions::Format::wav:  break;
    }
    return "wav";
}

const char* depthKey (ExportOptions::Depth d)
{
    switch (d)
    {
        case ExportOptions::Depth::int16:   return "16";
        case ExportOptions::Depth::float32: return "32f";
        case ExportOptions::Depth::int24:   break;
    }
    return "24";
}

const char* levelKey (ExportOptions::Level l)
{
    switch (l)
    {
        case ExportOptions::Level::normalise: return "normalise";
        case ExportOptions::Level::raw:       return "raw";
        case ExportOptions::Level::limit:     break;
    }
    return "limit";
}

// Here last is one past the final element, as std::end gives it, and only an exact match counts.
bool offered (const int* first, const int* last, int value)
{
    return std::find (first, last, value) != last;
}
} // namespace

// Each field has to be listed here by hand; writesSameFile relies on this comparison too.
bool ExportOptions::operator== (const ExportOptions& o) const
{
    return format == o.format && depth == o.depth && rate == o.rate && mono == o.mono && level == o.level
           && peakDb == o.peakDb && namePattern == o.namePattern && velocitySteps == o.velocitySteps
           && lowNote == o.lowNote && highNote == o.highNote;
}

bool ExportOptions::writesSameFile (const ExportOptions& o) const
{
    // The multisample fields are made equal and everything else is compared, so a field added to
    // operator== counts as changing the file unless it is also levelled here. Options that differ
    // only in 8 against 16 velocity steps write the same file.
    auto withTheirs = o;
    withTheirs.velocitySteps = velocitySteps;
    withTheirs.lowNote = lowNote;
    withTheirs.highNote = highNote;
    return *this == withTheirs;
}

juce::String ExportOptions::extension() const
{
    return juce::String (".") + formatKey (format);
}

int ExportOptions::bitsPerSample() const
{
    return depth == Depth::int16 ? 16 : depth == Depth::int24 ? 24 : 32;
}

double ExportOptions::renderRate (double hostRate) const
{
    if (rate > 0)
        return (double) rate;
    // A host rate of zero, below zero, infinite or NaN falls back to 44100, so a render is never
    // asked for at such a rate.
    return hostRate > 0 && std::isfinite (hostRate) ? hostRate : 44100.0;
}

juce::String ExportOptions::describe (double hostRate) const
{
    const auto kind = juce::String (formatKey (format)).toUpperCase();
    const auto bits = depth == Depth::float32 ? juce::String ("32-bit float") : juce::String (bitsPerSample()) + "-bit";
    const auto khz = renderRate (hostRate) / 1000.0;
    // A whole number of kHz is shown without decimals, others with one: 48000 gives 48 kHz and
    // 44100 gives 44.1 kHz.
    const auto rateText = juce::String (khz, std::fmod (khz, 1.0) == 0.0 ? 0 : 1) + " kHz";
    return kind + " " + bits + ", " + rateText + ", " + (mono ? "mono" : "stereo");
}

juce::String ExportOptions::problem() const
{
    if (depth == Depth::float32 && format != Format::wav)
        return floatOnlyInWav;
    return {};
}

ExportOptions ExportOptions::sanitised() const
{
    auto o = *this;
    if (! o.problem().isEmpty())
        o.depth = Depth::int24;
    if (o.rate != 0 && ! offered (std::begin (rates), std::end (rates), o.rate))
        o.rate = 0;
    // Has to come before the clamp: NaN compares false with both limits and would pass through
    // jlimit unchanged, while an infinity would land on a limit instead of the default.
    if (! std::isfinite (o.peakDb))
        o.peakDb = ExportOptions().peakDb;
    o.peakDb = juce::jlimit (lowestPeakDb, 0.0f, o.peakDb);
    // The braces are taken out before the test, so a pattern of only "{}" leaves nothing and gives
    // way to the default, while "{stamp}" leaves "stamp" and is kept.
    if (exportnames::legal (o.namePattern.replace ("{", "").replace ("}", "")).isEmpty() || o.namePattern.length() > 120)
        o.namePattern = defaultPattern;
    if (! offered (std::begin (stepChoices), std::end (stepChoices), o.velocitySteps))
        o.velocitySteps = ExportOptions().velocitySteps;
    // The two notes stand or fall together: a range of 60 to -1 becomes -1 and -1, which means no
    // range set, rather than keeping half of it.
    if (o.lowNote < 0 || o.highNote < 0 || o.lowNote > 127 || o.highNote > 127 || o.lowNote > o.highNote)
        o.lowNote = o.highNote = -1;
    return o;
}

juce::String ExportOptions::toText() const
{
    juce::StringPairArray pairs;
    pairs.set ("format", formatKey (format));
    pairs.set ("bits", depthKey (depth));
    pairs.set ("rate", juce::String (rate));
    pairs.set ("channels", mono ? "mono" : "stereo");
    pairs.set ("level", levelKey (level));
    pairs.set ("peak", juce::String (peakDb));
    pairs.set ("name", namePattern);
    pairs.set ("velocities", juce::String (velocitySteps));
    pairs.set ("notes", juce::String (lowNote) + ":" + juce::String (highNote));
    juce::String text;
    // A line break inside a value would start a new line and be read back as a key of its own, so
    // it becomes a space.
    for (const auto& key : pairs.getAllKeys())
        text << key << "=" << pairs[key].replace ("\n", " ") << "\n";
    return text;
}

ExportOptions ExportOptions::fromText (const juce::String& text)
{
    ExportOptions o;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        const auto key = line.upToFirstOccurrenceOf ("=", false, false).trim();
        // Splits at the first '=' only, so "name=a=b" gives the pattern "a=b".
        const auto value = line.fromFirstOccurrenceOf ("=", false, false).trim();
        // Here, as for bits and level, an unknown word falls to the default choice. Text that is
        // no number reads as 0, which for the rate means the host's and for velocities is replaced
        // in sanitised.
        if (key == "format")
            o.format = value == "aiff" ? Format::aiff : value == "flac" ? Format::flac : Format::wav;
        else if (key == "bits")
            o.depth = value == "16" ? Depth::int16 : value == "32f" ? Depth::float32 : Depth::int24;
        else if (key == "rate")
            o.rate = value.getIntValue();
        else if (key == "channels")
            o.mono = value == "mono";
        else if (key == "level")
            o.level = value == "normalise" ? Level::normalise : value == "raw" ? Level::raw : Level::limit;
        else if (key == "peak")
            o.peakDb = value.getFloatValue();
        else if (key == "name")
            o.namePattern = value;
        else if (key == "velocities")
            o.velocitySteps = value.getIntValue();
        else if (key == "notes")
        {
            o.lowNote = value.upToFirstOccurrenceOf (":", false, false).getIntValue();
            // Without a colon this is 0, so "36" reads as 36 to 0, a reversed range that sanitised
            // clears.
            o.highNote = value.fromFirstOccurrenceOf (":", false, false).getIntValue();
        }
    }
    return o.sanitised();
}

namespace exportnames
{
juce::String legal (const juce::String& name)
{
    // Beyond what the file system refuses: control characters, quotes and '=' would confuse a
    // sampler's text file, and a leading dot would hide the file.
    juce::String printable;
    for (auto c : name)
        if (c >= 32 && c != 127)
            printable += c;
    auto safe = juce::File::createLegalFileName (printable.removeCharacters ("'=")).trim();
    // Dots and spaces can alternate, so each round trims again: ". .kick" becomes ".kick" and then
    // "kick".
    while (safe.startsWith ("."))
        safe = safe.substring (1).trim();
    return safe;
}

bool hasRandomSuffix (const juce::String& pattern)
{
    return pattern.contains ("{hex}");
}

juce::String fromPattern (const juce::String& pattern, const juce::String& stamp, int hexSuffix, int number,
                          const juce::String& recipeName)
{
    // The recipe name goes in last, so braces within it stay plain text and are not filled in as
    // placeholders. The suffix is cut to 16 bits and padded, so 47 gives "002f".
    const auto name = pattern.replace ("{stamp}", stamp)
                          .replace ("{hex}", juce::String::toHexString (hexSuffix & 0xffff).paddedLeft ('0', 4))
                          .replace ("{n}", juce::String (number))
                          .replace ("{recipe}", recipeName);
    const auto safe = legal (name);
    return safe.isEmpty() ? juce::String ("Elixir") : safe;
}
} // namespace exportnames
