#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The headings of the showcase sheets, in the editor's own header style, so a sheet reads like
// a page of the plug-in rather than a debug dump.
namespace sheet
{
void drawTitle (juce::Graphics&, const juce::String& title, const juce::String& subtitle, int width);
void drawSectionCaption (juce::Graphics&, const juce::String& caption, float x, float y);
} // namespace sheet
