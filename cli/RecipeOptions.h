#pragma once

#include "generate/GeneratorSettings.h"

#include <juce_core/juce_core.h>

#include <vector>

class OrrinthProcessor;
namespace juce { class RangedAudioParameter; }

namespace cli
{
// The options every command shares: they build the recipe the command then works on.
struct RecipeOptions
{
    struct Load { int slot; juce::File file; juce::String arg; };
    struct Set { juce::String id; juce::String text; juce::String arg; };
    struct Lock { juce::String key; int slot; };
    struct Missing { int slot; juce::String path; };
    struct Generate { int slot; generate::Settings settings; };
    // A whole recipe to start from: a formula file or a host state blob, in command-line order.
    struct Source { bool isFormula; juce::File file; juce::String arg; };

    juce::Array<Source> sources;
    juce::Array<Load> loads;
    juce::Array<Load> alternates; // more takes of a slot, after its loads
    juce::Array<Set> sets;
    juce::Array<Lock> locks;
    juce::Array<Missing> missing;
    std::vector<Generate> generated;
    int activeSlots = -1; // -1: leave the processor's count alone
};

// Takes the recipe options out of args (throws CliError on a malformed one) and leaves the rest.
RecipeOptions takeRecipeOptions (juce::StringArray& args);

// Applies the options to the processor: formulas and host states first, then slot count,
// loads, alternates, generated layers, missing samples, parameter values, locks.
// Throws CliError naming the argument that cannot be applied.
void applyRecipe (OrrinthProcessor&, const RecipeOptions&);

bool hasRecipeOptions (const RecipeOptions&);

// Parses "N" as a slot index 0..9, or throws naming the argument.
int parseSlot (const juce::String& text, const juce::String& arg);

// Parses a float strictly (the whole text must be a number), or throws naming the argument.
float parseNumber (const juce::String& text, const juce::String& arg);

// Parses a value in the parameter's own units as --set takes it (a toggle's on/off or its text, a
// note by name), or throws naming the argument when it is not one or lies outside the range. Any thread.
float parseParamValue (const juce::RangedAudioParameter&, const juce::String& text, const juce::String& arg);

// A key's pitch class from its name (C, C#, Db, D, ... B; any case), or throws naming the argument.
int parseKey (const juce::String& text, const juce::String& arg);

// "C1-C3", "36-60", "C-2-C-1": a note range by names or MIDI numbers, low to high, or throws
// naming the argument.
std::pair<int, int> parseNoteRange (const juce::String& text, const juce::String& arg);

// "--candidates A B DIR ...": every value up to the next option, a folder giving its audio
// files by name; throws for a path that is neither.
juce::Array<juce::File> takeCandidates (juce::StringArray& args);

// Parses the value of --rate: a sample rate from 8000 to 384000 Hz, or throws saying so.
double parseRate (const juce::String& text);

// Parses generator settings ("sub:start=180,end=48"), or throws naming the argument.
generate::Settings parseGenerator (const juce::String& text, const juce::String& arg);

// Removes "--name VALUE" from args and returns VALUE, or fallback when absent.
juce::String takeOption (juce::StringArray& args, const juce::String& name, const juce::String& fallback = {});
bool takeFlag (juce::StringArray& args, const juce::String& name);
} // namespace cli
