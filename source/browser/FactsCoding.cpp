/*
 * Turns a file's facts into properties of a tree entry and back. Peaks become hex text, band
 * levels short decimal text, and the two fit shapes binary blocks. The fit features go into the
 * same entry as the rest, and the "low" property tells read() that they are there. When a check
 * fails, the helper returns nothing and read() refuses the whole entry, so the caller has either
 * complete facts or none.
 */
#include "browser/FactsCoding.h"

#include <cmath>

namespace factscoding
{
namespace
{
juce::String peaksText (const std::array<float, FileFacts::peakCount>& peaks)
{
    juce::String text;
    // Two digits for each peak, padded so that positions stay fixed: 0.02 becomes 5, is written as
    // 05, and reads back as 5 / 255, about 0.0196.
    for (const auto p : peaks)
        text << juce::String::toHexString ((int) juce::jlimit (0, 255, juce::roundToInt (p * 255.0f))).paddedLeft ('0', 2);
    return text;
}

std::array<float, FileFacts::peakCount> peaksFrom (const juce::String& text)
{
    std::array<float, FileFacts::peakCount> peaks {};
    // Text that is too short leaves the remaining peaks at zero and does not refuse the entry.
    for (int i = 0; i < FileFacts::peakCount && i * 2 + 1 < text.length(); ++i)
        peaks[(size_t) i] = (float) text.substring (i * 2, i * 2 + 2).getHexValue32() / 255.0f;
    return peaks;
}

// Values as 16-bit integers of the largest magnitude's scale, which goes first as a float.
juce::MemoryBlock packed (const std::vector<float>& values)
{
    float scale = 0.0f;
    for (const auto v : values)
        scale = std::max (scale, std::abs (v));
    juce::MemoryOutputStream out;
    out.writeFloat (scale);
    // With a scale of 0.5, a value of 0.1 is stored as 6553 and reads back as about 0.09999. An
    // all-zero list has a scale of 0, so zeros are written without dividing by it.
    for (const auto v : values)
        out.writeShort ((short) (scale > 0.0f ? juce::roundToInt (v / scale * 32767.0f) : 0));
    return out.getMemoryBlock();
}

std::optional<std::vector<float>> unpacked (const juce::var& blob, int length)
{
    const auto* block = blob.getBinaryData();
    // The size must match exactly: a length of 100 needs 4 + 200 bytes. Changing the length of a
    // shape therefore makes entries written before unreadable.
    if (block == nullptr || block->getSize() != sizeof (float) + (size_t) length * sizeof (short))
        return std::nullopt;
    juce::MemoryInputStream in (*block, false);
    const auto scale = in.readFloat();
    // The scale multiplies every value, so a bad one would spoil the whole shape.
    if (! std::isfinite (scale) || scale < 0.0f)
        return std::nullopt;
    std::vector<float> values ((size_t) length);
    for (auto& v : values)
        v = (float) in.readShort() / 32767.0f * scale;
    return values;
}

juce::String bandsText (const std::array<double, FitFeatures::bandCount>& db)
{
    // Kept to two decimals, so -12.346 is stored as -12.35.
    return juce::String (db[0], 2) + " " + juce::String (db[1], 2) + " " + juce::String (db[2], 2);
}

std::optional<std::array<double, FitFeatures::bandCount>> bandsFrom (const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens (text, " ", {});
    if (parts.size() != FitFeatures::bandCount)
        return std::nullopt;
    std::array<double, FitFeatures::bandCount> db {};
    // Assigns and tests in one step; a single band that is not finite refuses all of them.
    for (size_t b = 0; b < db.size(); ++b)
        if (! std::isfinite (db[b] = parts[(int) b].getDoubleValue()))
            return std::nullopt;
    return db;
}

// These properties sit beside those of write(), so names must not clash: the fit's pitch is
// "fitHz" because "hz" holds the facts' own.
void writeFit (const FitFeatures& f, juce::ValueTree& e)
{
    e.setProperty ("audible", f.audible, nullptr);
    e.setProperty ("onset", f.onsetMs, nullptr);
    e.setProperty ("polarity", f.polarity, nullptr);
    e.setProperty ("fitHz", f.pitchHz, nullptr);
    e.setProperty ("drift", f.pitchDriftCents, nullptr);
    e.setProperty ("decay", f.decayMs, nullptr);
    e.setProperty ("lufs", f.loudness, nullptr);
    e.setProperty ("early", bandsText (f.earlyDb), nullptr);
    e.setProperty ("whole", bandsText (f.wholeDb), nullptr);
    e.setProperty ("low", packed (f.lowEnd), nullptr);
    e.setProperty ("attack", packed (f.attack), nullptr);
}

std::optional<FitFeatures> readFit (const juce::ValueTree& e)
{
    FitFeatures f;
    const auto early = bandsFrom (e["early"].toString()), whole = bandsFrom (e["whole"].toString());
    const auto low = unpacked (e["low"], FitFeatures::lowEndLength), attack = unpacked (e["attack"], FitFeatures::attackLength);
    if (! early || ! whole || ! low || ! attack)
        return std::nullopt;
    f.audible = (bool) e["audible"];
    f.onsetMs = (double) e["onset"];
    // Whatever is not negative, a missing property included, becomes 1, so no value but -1 or 1
    // gets through.
    f.polarity = (int) e["polarity"] < 0 ? -1 : 1;
    f.pitchHz = (double) e["fitHz"];
    f.pitchDriftCents = (double) e["drift"];
    f.decayMs = (double) e["decay"];
    f.loudness = (double) e["lufs"];
    for (const auto v : { f.onsetMs, f.pitchHz, f.pitchDriftCents, f.decayMs, f.loudness })
        if (! std::isfinite (v))
            return std::nullopt;
    f.earlyDb = *early;
    f.wholeDb = *whole;
    f.lowEnd = *low;
    f.attack = *attack;
    return f;
}
} // namespace

void write (const FileFacts& facts, juce::ValueTree& e)
{
    e.setProperty ("state", (int) facts.state, nullptr);
    if (facts.problem.isNotEmpty())
        e.setProperty ("problem", facts.problem, nullptr);
    e.setProperty ("ms", facts.lengthMs, nullptr);
    e.setProperty ("note", facts.note, nullptr);
    e.setProperty ("hz", facts.pitchHz, nullptr);
    e.setProperty ("peaks", peaksText (facts.peaks), nullptr);
    if (facts.fit)
        writeFit (*facts.fit, e);
}

std::optional<FileFacts> read (const juce::ValueTree& e)
{
    const auto state = (int) e["state"];
    // Checked before the cast, so no number outside the enum's range becomes a state. A state
    // added after tooLarge would be refused until this bound is moved.
    if (state < 0 || state > (int) FileFacts::State::tooLarge)
        return std::nullopt;
    FileFacts facts;
    facts.state = (FileFacts::State) state;
    facts.problem = e["problem"].toString();
    facts.lengthMs = (double) e["ms"];
    facts.note = e["note"].toString();
    facts.pitchHz = (double) e["hz"];
    facts.peaks = peaksFrom (e["peaks"].toString());
    // An entry without "low" may still be good, as files that could not be analysed have no fit.
    // One with "low" must read back whole.
    if (e.hasProperty ("low"))
    {
        facts.fit = readFit (e);
        if (! facts.fit)
            return std::nullopt;
    }
    // A usable file without its fit features was written by an older analysis: read it again.
    if (facts.state == FileFacts::State::ready && ! facts.fit)
        return std::nullopt;
    return facts;
}
} // namespace factscoding
