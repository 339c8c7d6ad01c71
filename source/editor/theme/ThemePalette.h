#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's colours. All are opaque; translucent variants are made where they are used.
// Several names share a value on purpose: they are separate constants so that code can compare
// a widget's colour against any of them by value (the look and feel treats `goldC` and
// `accent` alike), and so that a role can later move without dragging its twin along.
namespace theme
{
inline const juce::Colour ink        { 0xff180d17 }; // plum-black ground tone
inline const juce::Colour ink95      { 0xff0f070e }; // darkest: tracks, boxes, tooltip ground
inline const juce::Colour ink90      { 0xff241a23 }; // panel body
inline const juce::Colour ink80      { 0xff2d2030 }; // raised surfaces, hovered buttons
inline const juce::Colour ink70      { 0xff31242f }; // rims and tracks
inline const juce::Colour ink40      { 0xff6e5f6b }; // muted grey-violet
inline const juce::Colour ink20      { 0xffb0a3ad }; // secondary text and outlines
inline const juce::Colour paper      { 0xfff7f3eb }; // main text
inline const juce::Colour goldC      { 0xffe9b94d };
inline const juce::Colour goldLite   { 0xfff0cd79 };
inline const juce::Colour goldDim    { 0xffba8323 };
inline const juce::Colour pink       { 0xffef45a0 };
inline const juce::Colour pinkLite   { 0xfffd6db4 };
inline const juce::Colour pinkDeep   { 0xffca2986 };
inline const juce::Colour violet     { 0xff6f2eac };
inline const juce::Colour violetDeep { 0xff3d1a5e };
inline const juce::Colour crimson    { 0xffef45a0 }; // a pink, like `pink`, not a red
inline const juce::Colour verdigris  { 0xff8b4ec4 }; // a light violet, not a green
inline const juce::Colour accent     { 0xffe9b94d }; // = goldC
inline const juce::Colour accentDim  { 0xffba8323 }; // = goldDim
inline const juce::Colour oxblood    { 0xff241a23 }; // = ink90
inline const juce::Colour window     { 0xff180d17 }; // = ink; the window background
inline const juce::Colour inset      { 0xff0f070e }; // = ink95; text-entry background

// Copies: inline variables defined in this order are initialised in this order, so these
// always see their sources already set.
inline const juce::Colour gold  = goldC;
inline const juce::Colour text  = paper;
inline const juce::Colour faint = ink40;
inline const juce::Colour warn  = goldC;
} // namespace theme
