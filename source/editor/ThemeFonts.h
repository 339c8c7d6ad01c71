#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's four fonts, made only from the typefaces compiled into the plug-in, so the
// editor looks the same on every machine whatever fonts the system has.
namespace theme
{
// Each typeface is parsed from its embedded file once per process, on first use.
juce::Typeface::Ptr tfDisplay();     // Anton Regular
juce::Typeface::Ptr tfMono();        // Space Mono Regular
juce::Typeface::Ptr tfMonoSemi();    // Space Mono Bold
juce::Typeface::Ptr tfSerifItalic(); // Barlow Condensed Italic

juce::Font display (float size);     // headlines
juce::Font mono (float size);        // small technical text
juce::Font monoSemi (float size);    // control captions and button text
juce::Font serifItalic (float size); // subtitles, hints, messages; 1.12 x taller than asked,
                                     // since the condensed face reads small beside the mono
} // namespace theme
