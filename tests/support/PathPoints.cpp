/*
 * Turns a path into a flat list of elements with their points, on which both the vertex list and
 * the comparison are built.
 */
#include "PathPoints.h"

namespace pathpoints
{
std::vector<Element> elements (const juce::Path& path)
{
    using E = juce::Path::Iterator::PathElementType;
    std::vector<Element> out;
    for (juce::Path::Iterator it (path); it.next();)
    {
        // A close element keeps this empty point list, so code that takes an end point must check
        // for it.
        Element e { it.elementType, {} };
        switch (it.elementType)
        {
            case E::startNewSubPath:
            case E::lineTo:      e.points = { { it.x1, it.y1 } }; break;
            case E::quadraticTo: e.points = { { it.x1, it.y1 }, { it.x2, it.y2 } }; break;
            case E::cubicTo:     e.points = { { it.x1, it.y1 }, { it.x2, it.y2 }, { it.x3, it.y3 } }; break;
            case E::closePath:   break;
        }
        out.push_back (e);
    }
    return out;
}

std::vector<juce::Point<float>> vertices (const juce::Path& path)
{
    std::vector<juce::Point<float>> out;
    // Curves would add their end point alone, since control points come before it.
    for (const auto& e : elements (path))
        if (! e.points.empty())
            out.push_back (e.points.back());
    return out;
}

bool identical (const juce::Path& a, const juce::Path& b)
{
    // Coordinates are compared exactly: the same outline drawn with an extra line element, or off
    // by a rounding error, is not identical.
    const auto ea = elements (a), eb = elements (b);
    if (ea.size() != eb.size())
        return false;
    for (size_t i = 0; i < ea.size(); ++i)
        if (ea[i].type != eb[i].type || ea[i].points != eb[i].points)
            return false;
    return true;
}
} // namespace pathpoints
