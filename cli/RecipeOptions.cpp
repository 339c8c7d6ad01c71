/*
 * Turns command-line text into typed values and applies them to a processor. The work has two
 * stages: takeRecipeOptions sorts the arguments into a RecipeOptions without touching a processor,
 * and applyRecipe later carries them out in a fixed order. Parameter values stay text until the
 * second stage, because their units and limits come from the processor's own parameters. Commands
 * can pull their own options out with takeOption and takeFlag beforehand; whatever is not taken
 * stays in args. Failures go through fail, which throws CliError with the argument's text in
 * front.
 */
#include "RecipeOptions.h"

#include "CliError.h"
#include "analysis/AudioFiles.h"
#include "persistence/FormulaFlow.h"
#include "persistence/HostBlob.h"
#include "params/NoteNames.h"
#include "params/ParameterIds.h"
#include "params/ParameterSpecs.h"
#include "params/ParameterText.h"
#include "generate/GeneratedLayer.h"
#include "plugin/PluginProcessor.h"

#include <cmath>
#include <limits>

namespace cli
{
namespace
{
[[noreturn]] void fail (const juce::String& arg, const juce::String& why)
{
    throw CliError ((arg + ": " + why).toStdString());
}

// Splits at the first "=" only, so later ones belong to the value: "0=a=b.wav" gives "0" and
// "a=b.wav". Both halves are trimmed and may be empty; callers check what they need.
std::pair<juce::String, juce::String> splitAssignment (const juce::String& text, const juce::String& arg)
{
    if (! text.contains ("="))
        fail (arg, "expected NAME=VALUE");
    return { text.upToFirstOccurrenceOf ("=", false, false).trim(),
             text.fromFirstOccurrenceOf ("=", false, false).trim() };
}

const juce::StringArray& lockableKeyNames()
{
    static const juce::StringArray keys (lockableKeys.data(), (int) lockableKeys.size());
    return keys;
}

} // namespace

// Tries the special forms in turn (toggle, global with a text reader, slot key with a text reader)
// and falls back to a plain number within the range. A form that matches the parameter either
// returns or throws, so a text it rejects does not reach the number branch.
float parseParamValue (const juce::RangedAudioParameter& p, const juce::String& text, const juce::String& arg)
{
    if (dynamic_cast<const juce::AudioParameterBool*> (&p) != nullptr)
    {
        // What the listing shows of a toggle is taken back: its value as a number ("1.0"), its
        // own text for either state ("REV", "FWD"), and on/off or true/false.
        if (const auto on = paramtext::readToggle (text, p.getText (0.0f, 64), p.getText (1.0f, 64)))
            return *on ? 1.0f : 0.0f;
        fail (arg, "expected 0 or 1 (off or on, or " + p.getText (0.0f, 64) + " or " + p.getText (1.0f, 64) + ")");
    }

    // A parameter that takes a note takes its name too ("root=A1"), read as its host text is.
    for (int g = 0; g < numGlobalKeys; ++g)
        if (const auto fromText = globalSpec ((GlobalKey) g).fromText; fromText != nullptr && p.getParameterID() == globalIds[(size_t) g])
        {
            if (const auto v = fromText (text); v && *v >= p.getNormalisableRange().start && *v <= p.getNormalisableRange().end)
                return *v;
            fail (arg, "expected a note name such as A1 or C#-1, or a MIDI note number 0..127");
        }

    // A slot's output takes its word too ("out2=own").
    SlotKey key {};
    const auto id = p.getParameterID();
    // Dropping the last character removes the slot digit, so "out2" is looked up as "out".
    if (slotKeyFromName (id.dropLastCharacters (1), key) && slotKeySpec (key).fromText != nullptr)
    {
        if (const auto v = slotKeySpec (key).fromText (text))
            return *v;
        fail (arg, "expected MAIN, OWN or BOTH (or 0, 1, 2)");
    }

    const auto v = parseNumber (text, arg);
    const auto& range = p.getNormalisableRange();
    // Both ends are allowed. parseNumber has already refused NaN, which would slip past these two
    // comparisons.
    if (v < range.start || v > range.end)
        fail (arg, "value out of range " + juce::String (range.start) + ".." + juce::String (range.end));
    return v;
}

namespace
{
juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// Restores a host blob as a host would, after checking it is one, so a wrong file is named
// rather than silently ignored.
void restoreState (OrrinthProcessor& proc, const RecipeOptions::Source& source)
{
    juce::MemoryBlock blob;
    // The size must fit the int that setStateInformation takes, and the blob is parsed only once
    // it has been read.
    if (! source.file.loadFileAsData (blob) || blob.getSize() > (size_t) std::numeric_limits<int>::max()
        || ! persistence::readHostBlob (blob.getData(), blob.getSize()).isValid())
        fail (source.arg, "not a host state blob: \"" + source.file.getFullPathName() + "\"");
    proc.setStateInformation (blob.getData(), (int) blob.getSize());
}
} // namespace

float parseNumber (const juce::String& text, const juce::String& arg)
{
    const auto s = text.trim().toStdString();
    char* endPtr = nullptr;
    const auto v = std::strtod (s.c_str(), &endPtr);
    // strtod must stop at the end of the text, so "12x" fails. Empty text needs its own test,
    // because there the stop and the end coincide; isfinite turns away "nan" and "inf".
    if (s.empty() || endPtr != s.c_str() + s.size() || ! std::isfinite (v))
        fail (arg, "not a number: \"" + text + "\"");
    return (float) v;
}

int parseKey (const juce::String& text, const juce::String& arg)
{
    const auto pitchClass = notenames::pitchClassFrom (text);
    if (! pitchClass)
        fail (arg, "KEY must be a note name (C, C#, Db, D, ... B)");
    return *pitchClass;
}

// A note name may hold a minus of its own (C-2), so every "-" is tried as the one between the two.
std::pair<int, int> parseNoteRange (const juce::String& text, const juce::String& arg)
{
    // For "C-2-C-1" the split at the second minus leaves C-2 and C-1, notes 0 and 12. A split
    // whose low note lies above its high one is passed over, so "60-36" ends in the error.
    for (int at = text.indexOfChar ('-'); at >= 0; at = text.indexOfChar (at + 1, '-'))
    {
        const auto low = notenames::noteFrom (text.substring (0, at)), high = notenames::noteFrom (text.substring (at + 1));
        if (low && high && *low <= *high)
            return { *low, *high };
    }
    fail (arg, "give a MIDI note range LO-HI within 0-127 (C-2 to G8), by number or name, such as 36-60 or C1-C3");
}

juce::Array<juce::File> takeCandidates (juce::StringArray& args)
{
    juce::Array<juce::File> files;
    const auto at = args.indexOf ("--candidates");
    if (at < 0)
        return files;
    args.remove (at);
    // The option's name is gone by now, so its first value sits at this index. Each value is
    // removed once handled, which brings the next one to the same place, so the index itself does
    // not move.
    while (at < args.size() && ! args[at].startsWith ("-"))
    {
        const auto f = juce::File::getCurrentWorkingDirectory().getChildFile (args[at]);
        if (f.isDirectory())
        {
            // Subfolders are not searched and links are not followed. The name filter applies only
            // to files found in a folder; a file named directly is taken as it is.
            auto inFolder = f.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
            inFolder.sort();
            for (const auto& child : inFolder)
                if (theme::looksLikeAudioFile (child.getFileName()))
                    files.add (child);
        }
        else if (f.existsAsFile())
            files.add (f);
        else
            fail ("--candidates " + args[at], "no such file or folder");
        args.remove (at);
    }
    return files;
}

double parseRate (const juce::String& text)
{
    const auto rate = (double) parseNumber (text, "--rate " + text);
    if (rate < 8000 || rate > 384000)
        fail ("--rate " + text, "sample rate must be 8000..384000");
    return rate;
}

int parseSlot (const juce::String& text, const juce::String& arg)
{
    const auto t = text.trim();
    // Digits only, so signs and fractions fail. Empty text is tested apart because containsOnly
    // accepts it.
    if (! t.containsOnly ("0123456789") || t.isEmpty() || t.getIntValue() > 9)
        fail (arg, "slot must be 0..9");
    return t.getIntValue();
}

// Takes the first occurrence only; a repeat stays in args. The next argument is the value whatever
// it looks like, even if it begins with a dash.
juce::String takeOption (juce::StringArray& args, const juce::String& name, const juce::String& fallback)
{
    const auto i = args.indexOf (name);
    if (i < 0)
        return fallback;
    if (i + 1 >= args.size())
        fail (name, "missing value");
    auto value = args[i + 1];
    args.removeRange (i, 2);
    return value;
}

bool takeFlag (juce::StringArray& args, const juce::String& name)
{
    const auto i = args.indexOf (name);
    if (i < 0)
        return false;
    args.remove (i);
    return true;
}

generate::Settings parseGenerator (const juce::String& text, const juce::String& arg)
{
    const auto parsed = generate::parse (text);
    if (! parsed.settings)
        fail (arg, parsed.problem);
    return *parsed.settings;
}

// Walks args once and replaces it with the unused arguments only at the end, so args is unchanged
// if something throws. Order is kept within each kind of option; for --active the last one wins.
RecipeOptions takeRecipeOptions (juce::StringArray& args)
{
    RecipeOptions r;
    juce::StringArray rest;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        const bool takesValue = a == "--load" || a == "--alternate" || a == "--missing" || a == "--set" || a == "--active" || a == "--lock"
                                || a == "--formula" || a == "--state" || a == "--generate";
        if (! takesValue)
        {
            rest.add (a);
            continue;
        }
        if (i + 1 >= args.size())
            fail (a, "missing value");
        // Moves the index onto the value, so the loop's own step goes on to the next option. A
        // value that happens to equal an option's name is therefore still read as a value.
        const auto value = args[++i];
        const auto arg = a + " " + value;

        if (a == "--formula" || a == "--state")
        {
            if (value.isEmpty())
                fail (arg, "missing file path");
            r.sources.add ({ a == "--formula", fileArgument (value), arg });
        }
        else if (a == "--load" || a == "--alternate")
        {
            const auto [slot, path] = splitAssignment (value, arg);
            if (path.isEmpty())
                fail (arg, "missing file path");
            (a == "--load" ? r.loads : r.alternates).add ({ parseSlot (slot, arg), fileArgument (path), arg });
        }
        else if (a == "--generate")
        {
            // The slot's own "=" comes first; the settings keep theirs.
            const auto [slot, settings] = splitAssignment (value, arg);
            r.generated.push_back ({ parseSlot (slot, arg), parseGenerator (settings, arg) });
        }
        else if (a == "--missing")
        {
            // The state a recipe leaves when its sample file is gone; the path is kept as given.
            const auto [slot, path] = splitAssignment (value, arg);
            if (path.isEmpty())
                fail (arg, "missing file path");
            r.missing.add ({ parseSlot (slot, arg), path });
        }
        else if (a == "--set")
        {
            const auto [id, text] = splitAssignment (value, arg);
            r.sets.add ({ id, text, arg });
        }
        else if (a == "--active")
        {
            const auto n = parseNumber (value, arg);
            if (n != std::floor (n) || n < 3 || n > 10)
                fail (arg, "active slot count must be 3..10");
            r.activeSlots = (int) n;
        }
        else // --lock KEY N
        {
            if (i + 1 >= args.size())
                fail (arg, "expected --lock KEY N");
            // --lock is the one option here with two values, so the index moves once more.
            const auto slotText = args[++i];
            const auto lockArg = arg + " " + slotText;
            if (! lockableKeyNames().contains (value))
                fail (lockArg, "not a lockable setting (" + lockableKeyNames().joinIntoString (", ") + ")");
            r.locks.add ({ value, parseSlot (slotText, lockArg) });
        }
    }

    args = rest;
    return r;
}

// Has to name each list in RecipeOptions, or a new kind of option would not count here.
// activeSlots is -1 until --active sets it to 3 or more.
bool hasRecipeOptions (const RecipeOptions& r)
{
    return ! r.sources.isEmpty() || ! r.loads.isEmpty() || ! r.alternates.isEmpty() || ! r.generated.empty() || ! r.missing.isEmpty() || ! r.sets.isEmpty()
           || ! r.locks.isEmpty() || r.activeSlots > 0;
}

// Stops at the first option that cannot be applied and does not undo the ones before it, so after
// a throw the processor may be partly changed.
void applyRecipe (OrrinthProcessor& proc, const RecipeOptions& r)
{
    for (const auto& source : r.sources)
    {
        if (! source.isFormula)
            restoreState (proc, source);
        else if (! proc.loadFormula (source.file))
            fail (source.arg, formula::rejectedMessage());
    }

    if (r.activeSlots > 0)
        proc.setActiveSlots (r.activeSlots);

    for (const auto& load : r.loads)
        if (! proc.slots().loadSample (load.slot, load.file))
            fail (load.arg, "cannot read audio file \"" + load.file.getFullPathName() + "\"");

    for (const auto& take : r.alternates)
    {
        auto& takes = proc.slots().alternates();
        // The slot's main sample counts as a take, so the extras may number at most one less than
        // maxTakes.
        if (takes.extraCount (take.slot) >= SlotAlternates::maxTakes - 1)
            fail (take.arg, "slot already holds " + juce::String (SlotAlternates::maxTakes) + " alternates");
        // The loads have already run, so a --load of the same slot in this command satisfies the
        // test.
        if (! proc.slots().holdsSample (take.slot))
            fail (take.arg, "slot holds no sample to add an alternate to (--load it first)");
        if (! takes.add (take.slot, take.file))
            fail (take.arg, "cannot read audio file \"" + take.file.getFullPathName() + "\"");
    }

    // Made in memory, with no file of their own: a recipe saved from here makes them again
    // from their settings, and the user's Generated folder is left alone.
    for (const auto& g : r.generated)
        generate::installInto (proc.slots(), g.slot, g.settings, {});

    for (const auto& m : r.missing)
        proc.slots().markSlotMissing (m.slot, m.path);

    // Values are set after the sources are restored, so --set overrides what a formula or blob
    // brought, and if an ID is repeated the last value stands.
    for (const auto& set : r.sets)
    {
        auto* p = proc.parameterTree().getParameter (set.id);
        if (p == nullptr)
            fail (set.arg, "unknown parameter \"" + set.id + "\" (see: orrinth-cli params)");
        proc.setParamValue (set.id, parseParamValue (*p, set.text, set.arg));
    }

    for (const auto& lock : r.locks)
        proc.setLocked (lock.key, lock.slot, true);
}
} // namespace cli
