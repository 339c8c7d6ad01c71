#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class OrrinthProcessor;

// The pictures `orrinth-cli screenshot --what NAME` can paint: real editor components, built
// for a processor that already holds the requested recipe. Each editor piece adds its entry
// here, so every visual has a road to a PNG for review, documentation and golden tests.
struct Specimen
{
    const char* name;
    const char* description;
    int defaultWidth, defaultHeight;
    std::function<std::unique_ptr<juce::Component> (OrrinthProcessor&)> create;
};

const std::vector<Specimen>& specimenCatalogue();

// nullptr when no specimen has that name.
const Specimen* findSpecimen (const juce::String& name);
