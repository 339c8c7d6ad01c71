#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's four fonts, made only from the typefaces compiled into the plug-in, so the
// editor looks the same on every machine whatever fonts the system has.
namespace theme
{
// Each typeface is parsed from its embedded file once per process, on first use.
juce::Typeface::Ptr tfDisplay();     // Anton Regular
juce::Typeface::Ptr tfMono();        // Space Mono Regular, with an open zero
juce::Typeface::Ptr tfMonoSemi();    // Space Mono Bold, with an open zero
juce::Typeface::Ptr tfSerifItalic(); // Barlow Condensed Italic

juce::Font display (float size);     // headlines
juce::Font mono (float size);        // small technical text
juce::Font monoSemi (float size);    // control captions and button text
juce::Font serifItalic (float size); // subtitles, hints, messages; 1.12 x taller than asked,
                                     // since the condensed face reads small beside the mono

// The mono roles' sizes, as font heights. Space Mono's capitals are 0.473 of its height, so
// 12.75 is the least that draws capitals six pixels high at 1x, where 0, 6 and 8 stay apart;
// the roles keep their order, captions smallest and buttons and menus largest.
namespace typesize
{
inline constexpr float legible = 12.75f;
// Secondary text, read at a glance while playing: its capitals stand 7 px high (the knobs'
// captions, MIX, TUNE, ...) and the serif's lower case 6.5 px (the strips' role lines and sample
// names; Barlow's x-height is 0.42 of its drawn height), at 1x and, kept at their pixel size,
// in the smallest window.
inline constexpr float knobCaption = 15.2f;
inline constexpr float roleLine = 13.8f; // a serifItalic size: drawn 1.12 x that tall
inline constexpr float toggleCaption = legible; // INVERT, MUTE, REVERSE
inline constexpr float small = legible;         // version, note badge, tag line, missing title
inline constexpr float valueBox = 13.0f;        // the knobs' value boxes, the result's footer
inline constexpr float headerCaption = 13.0f;   // PUNCH, MASTER
inline constexpr float button = 13.0f;          // every text button
inline constexpr float comboBox = 13.0f;
inline constexpr float tooltip = 13.0f;
inline constexpr float popupMenu = 13.5f;
} // namespace typesize
} // namespace theme
