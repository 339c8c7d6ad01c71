/*
 * Describes the recipe tree of a formula file: its settings, the parameters that differ from their
 * defaults, and the slots with the audio stored for them. Everything is gathered before the choice
 * between JSON and text, so both forms show the same values. The recipe is never applied to a
 * processor; a scratch one is built just to ask its parameters for defaults and texts. Stored
 * audio is decoded far enough to learn its size and format.
 */
#include "FormulaReport.h"

#include "params/NoteNames.h"
#include "persistence/FlacCodec.h"
#include "persistence/FormulaText.h"
#include "persistence/RecipeValues.h"
#include "plugin/PluginProcessor.h"
#include "params/SlotTable.h"

#include <cmath>
#include <ostream>

namespace cli
{
namespace
{
struct ParamChange
{
    juce::String id, text;
    // Both are in the parameter's own units, not in the normalised 0 to 1 range.
    double value, defaultValue;
};

struct StoredAudio
{
    // A byte count with readable still false means that the base64 decoded but the result did not
    // open as FLAC.
    juce::int64 bytes = 0;
    bool readable = false;
    int channels = 0;
    double sampleRate = 0;
    juce::int64 frames = 0;
};

struct SlotEntry
{
    int slot;
    bool active, embedded;
    juce::String path;
    // Filled when embedded is true; otherwise it keeps its zeros.
    StoredAudio audio;
};

// The same key names a slot's path under SAMPLES and its audio under EMBED, for example "slot2".
juce::String slotKey (int slot) { return "slot" + juce::String (slot); }

std::vector<ParamChange> changedParameters (const juce::ValueTree& recipe)
{
    OrrinthProcessor scratch; // for the parameter list: host order, defaults, value texts
    std::vector<ParamChange> changes;
    for (auto* p : scratch.getParameters())
    {
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (p);
        if (ranged == nullptr)
            continue;
        const auto id = ranged->getParameterID();
        // A parameter the recipe lacks gives an invalid child and a void value, not an error, and
        // is skipped below if no number comes of it.
        const auto stored = persistence::numberIn (recipe.getChildWithProperty ("id", id).getProperty ("value"));
        const auto defaultValue = (double) ranged->convertFrom0to1 (ranged->getDefaultValue());
        // The tolerance absorbs float rounding and grows with the default: 0.001 for a default of
        // 1000, but never less than 0.000001, so a default of 0 still works.
        if (! stored || std::abs (*stored - defaultValue) <= 1e-6 * juce::jmax (1.0, std::abs (defaultValue)))
            continue;
        // getText expects a normalised value, so the stored number is converted back first; 64
        // limits the length of the text.
        changes.push_back ({ id, ranged->getText (ranged->convertTo0to1 ((float) *stored), 64), *stored, defaultValue });
    }
    return changes;
}

StoredAudio storedAudio (const juce::String& base64)
{
    StoredAudio audio;
    juce::MemoryOutputStream decoded;
    if (! juce::Base64::convertFromBase64 (decoded, base64))
        return audio;
    const auto flac = decoded.getMemoryBlock();
    // Set before the stream is opened, so that unreadable audio still reports its size.
    audio.bytes = (juce::int64) flac.getSize();
    // The whole struct is replaced here, which is why the byte count is passed along again.
    if (auto reader = persistence::openFlac (flac))
        audio = { audio.bytes, true, (int) reader->numChannels, reader->sampleRate, reader->lengthInSamples };
    return audio;
}

juce::StringArray locksOf (const juce::ValueTree& recipe)
{
    juce::StringArray locks;
    for (int i = 0; i < recipe.getNumProperties(); ++i)
    {
        const auto name = recipe.getPropertyName (i).toString();
        // A lock counts when its property holds a number other than 0; a value that is no number
        // is treated as 0.
        if (name.startsWith (persistence::lockPrefix) && persistence::numberIn (recipe.getProperty (name)).value_or (0.0) != 0.0)
            locks.add (name.fromFirstOccurrenceOf (persistence::lockPrefix, false, false));
    }
    return locks;
}

std::vector<SlotEntry> slotsOf (const juce::ValueTree& recipe, int active)
{
    const auto samples = recipe.getChildWithName ("SAMPLES");
    const auto embed = recipe.getChildWithName ("EMBED");
    std::vector<SlotEntry> slots;
    for (int slot = 0; slot < numSlots; ++slot)
    {
        SlotEntry e { slot, slot < active, embed.hasProperty (slotKey (slot)), samples.getProperty (slotKey (slot)).toString(), {} };
        if (e.embedded)
            e.audio = storedAudio (embed.getProperty (slotKey (slot)).toString());
        // An inactive slot is listed as well if it still has a path or stored audio; one with
        // neither is left out.
        if (e.active || e.embedded || e.path.isNotEmpty())
            slots.push_back (e);
    }
    return slots;
}

// The audio properties are added for embedded slots alone, so a reader of the JSON should look at
// "embedded" first.
juce::var slotJson (const SlotEntry& e)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("slot", e.slot);
    o->setProperty ("title", slotSpecs[(size_t) e.slot].name);
    o->setProperty ("active", e.active);
    o->setProperty ("path", e.path);
    o->setProperty ("embedded", e.embedded);
    if (e.embedded)
    {
        o->setProperty ("embeddedBytes", e.audio.bytes);
        o->setProperty ("readable", e.audio.readable);
        o->setProperty ("channels", e.audio.channels);
        o->setProperty ("sampleRate", e.audio.sampleRate);
        o->setProperty ("frames", e.audio.frames);
    }
    return juce::var (o);
}

juce::String slotText (const SlotEntry& e)
{
    auto text = "slot " + juce::String (e.slot) + " " + slotSpecs[(size_t) e.slot].name + ": "
                + (e.active ? "" : "(inactive) ") + (e.path.isNotEmpty() ? e.path : juce::String ("(no path)")) + "\n";
    // Without stored audio the missing copy is mentioned only if there is a path; an empty slot
    // needs no second line.
    if (! e.embedded)
        return text + (e.path.isNotEmpty() ? "  audio not stored\n" : "");
    text << "  stored  " << juce::String (e.audio.bytes) << " bytes of FLAC";
    if (! e.audio.readable)
        return text + ", unreadable\n";
    // Reached for readable audio alone, whose rate came from the opened stream; 22050 frames at
    // 44100 Hz give 0.500 s.
    return text + ": " + juce::String (e.audio.channels) + " ch, " + juce::String (e.audio.sampleRate, 0) + " Hz, "
           + juce::String (e.audio.frames) + " frames (" + juce::String ((double) e.audio.frames / e.audio.sampleRate, 3) + " s)\n";
}
} // namespace

void reportFormula (const juce::File& file, const juce::ValueTree& recipe, bool asJson, std::ostream& out)
{
    // The number is clamped before the cast because converting a double outside the int range is
    // undefined. A stored 1e12 becomes 1000, which limitActiveSlots then handles; without a
    // number, 3 is assumed.
    const auto active = limitActiveSlots (
        (int) juce::jlimit (-1000.0, 1000.0, persistence::numberIn (recipe.getProperty (persistence::activeSlotsProperty)).value_or (3.0)));
    const auto elixirCount = persistence::elixirCountOf (recipe);
    const auto key = persistence::keyOf (recipe);
    const auto keyName = key ? notenames::pitchClassName (*key) : juce::String();
    const auto locks = locksOf (recipe);
    const auto changes = changedParameters (recipe);
    const auto slots = slotsOf (recipe, active);
    const auto description = persistence::tidyDescription (recipe.getProperty (persistence::formulaDescriptionProperty).toString());

    if (asJson)
    {
        juce::Array<juce::var> params, slotList;
        for (const auto& c : changes)
        {
            // The var made from this pointer takes over ownership by reference count, so nothing
            // is deleted by hand.
            auto* o = new juce::DynamicObject();
            o->setProperty ("id", c.id);
            o->setProperty ("value", c.value);
            o->setProperty ("default", c.defaultValue);
            o->setProperty ("text", c.text);
            params.add (juce::var (o));
        }
        for (const auto& e : slots)
            slotList.add (slotJson (e));
        auto* root = new juce::DynamicObject();
        root->setProperty ("file", file.getFullPathName());
        root->setProperty ("description", description);
        root->setProperty ("activeSlots", active);
        root->setProperty ("elixirCount", elixirCount);
        root->setProperty ("key", key ? juce::var (keyName) : juce::var()); // null: none chosen
        root->setProperty ("locks", locks);
        root->setProperty ("parameters", params);
        root->setProperty ("slots", slotList);
        out << juce::JSON::toString (juce::var (root)) << "\n";
        return;
    }

    out << "formula       " << file.getFullPathName() << "\n";
    // An empty description drops its line in the text, while the JSON carries the property even
    // when empty.
    if (description.isNotEmpty())
        out << "description   " << description << "\n";
    out
        << "active slots  " << active << "\n"
        << "elixir count  " << elixirCount << "\n"
        << "key           " << (key ? keyName : juce::String ("none chosen")) << "\n"
        << "locks         " << (locks.isEmpty() ? juce::String ("none") : locks.joinIntoString (", ")) << "\n"
        << "parameters    " << (changes.empty() ? juce::String ("all at their defaults") : juce::String ("that differ from their defaults:")) << "\n";
    for (const auto& c : changes)
        out << "  " << c.id.paddedRight (' ', 8) << "  " << juce::String (c.value) << "  (" << c.text << "; default "
            << juce::String (c.defaultValue) << ")\n";
    for (const auto& e : slots)
        out << slotText (e);
}
} // namespace cli
