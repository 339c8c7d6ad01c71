#pragma once

#include "editor/strip/SlotControlTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class OrrinthProcessor;

// How a picture of a stateful piece should be posed. Each piece reads only its own fields.
struct ShowcaseOptions
{
    // The slot strip.
    int slot = 0;
    strip::Face face = strip::Face::mix;
    bool dragOver = false; // an audio file hovering over the strip

    // The cauldron: its clock, flash and swirl levels, and pours under way.
    struct PourPose
    {
        int slot;  // whose colour is poured
        int kind;  // 0 vapour, 1 rings, 2 droplets, 3 sparkles
        float age; // seconds since it began
    };
    float time = 0.0f, pulse = 0.0f, stir = 0.0f;
    std::vector<PourPose> pours;

    // The whole editor: which page, a message on the status line, the smoke at some moment
    // (negative: no smoke). The result page shows the processor's last elixir.
    bool resultPage = false;
    // The sample browser aimed at a slot (-1: closed), on a folder, its analysis finished.
    int browseSlot = -1;
    juce::File browseFolder;
    juce::String flash;
    float smoke = -1.0f;
    bool playPanel = false; // PLAY's panel open
};

// The pictures `orrinth-cli screenshot --what NAME` can paint: real editor components, built
// for a processor that already holds the requested recipe. Each editor piece adds its entry
// here, so every visual has a road to a PNG for review, documentation and golden tests.
struct Showcase
{
    const char* name;
    const char* description;
    int defaultWidth, defaultHeight;
    std::function<std::unique_ptr<juce::Component> (OrrinthProcessor&, const ShowcaseOptions&)> create;
};

const std::vector<Showcase>& showcaseCatalogue();

// nullptr when no showcase has that name.
const Showcase* findShowcase (const juce::String& name);

// The seed of the animations' generators in pictures (the cauldron's bubbles, the smoke's
// puffs), so they sit in the same places every time.
inline constexpr juce::int64 pictureSeed = 7;
