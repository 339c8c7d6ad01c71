#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Paths taken apart into their elements, so tests can compare shapes vertex by vertex.
namespace pathpoints
{
struct Element
{
    juce::Path::Iterator::PathElementType type;
    std::vector<juce::Point<float>> points; // end point last; control points first
};

std::vector<Element> elements (const juce::Path&);

// The vertices of a path built from straight segments only (start and line elements).
std::vector<juce::Point<float>> vertices (const juce::Path&);

bool identical (const juce::Path&, const juce::Path&);
} // namespace pathpoints
