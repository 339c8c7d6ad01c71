#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The formulas a producer can pick from: the factory's, shipped with the instrument, and the
// user's own, in the folder saves go to. Each is listed with its name, its style (the folder
// it sits in) and, when it cannot be loaded, why. Message thread (reads the disk).
namespace library
{
struct Entry
{
    juce::File file;
    juce::String name;    // the file's name without extension
    juce::String style;   // the folder it sits in below the list's own ("Techno"), or empty
    juce::String problem; // empty when it loads; else why not ("not a formula")
    juce::String description; // the words its maker kept on its character, or empty
    bool loads() const noexcept { return problem.isEmpty(); }
};

struct Listing
{
    juce::File folder;
    std::vector<Entry> entries; // by style, then by name, letter case aside
    juce::String problem;       // the folder's own: missing or unreadable; empty otherwise
};

// Where the factory formulas are: $ORRINTH_FACTORY_FORMULAS when set, else beside the running
// program (../share/orrinth/formulas, then formulas/ for the portable archive), else the
// user's ~/.local/share/orrinth/formulas, else the system's /usr/share/orrinth/formulas and
// /usr/local/share/orrinth/formulas. The first of
// these that exists; the system's own when none does (the listing then says so).
juce::File factoryFolder();

// The folders factoryFolder() looks in, in its order: the variable's alone when it is set.
// Any thread.
juce::Array<juce::File> factorySearchPath();

// The folder's formulas, and those one folder down (a style each); at most `mostEntries`.
// Each file's beginning and end are checked (its root, that its text is whole), so a folder
// of large formulas lists at once; a load checks the rest and refuses a bad file whole.
Listing list (const juce::File& folder, int mostEntries = 512);

// Why a formula file cannot be loaded ("empty file", "not a formula", "cut short"), or empty
// when it looks whole.
juce::String problemWith (const juce::File&);

// The description a formula's root carries, read from the file's first bytes alone (the
// root's own tag), or empty.
juce::String descriptionOf (const juce::File&);
} // namespace library
