#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class OrrinthProcessor;

// The processor's three doors for a stranger's bytes, as one function each: the fuzzers feed
// them, and the corpus replay test feeds them again, so both exercise the very same code.
// Each first returns the processor to a fresh recipe, so nothing one input left behind shapes
// the next. Files are written under HOME, which the callers point at a temporary folder.
namespace fuzzing
{
struct Entry
{
    const char* name; // also the name of the fuzzer ("fuzz-" + name) and of its corpus folder
    void (*exercise) (OrrinthProcessor&, const std::uint8_t* data, std::size_t size);
};

// "state": the bytes as a host blob (setStateInformation).
// "formula": the bytes as a .kickformula file (loadFormula).
// "sample": the first byte picks WAV, AIFF, FLAC, Ogg or MP3; the rest is that file (loadSample).
const std::vector<Entry>& entries();
const Entry* findEntry (const juce::String& name);

// The sample entry's file types, in the order its first byte picks them, and the one it picks.
const juce::StringArray& sampleExtensions();
juce::String sampleExtensionPicked (std::uint8_t firstByte);

// Points HOME at a fresh temporary folder (removed at exit), so that a fuzzer never touches the
// real Music and Documents folders, and starts the framework the processor needs.
void startFuzzProcess();
} // namespace fuzzing
