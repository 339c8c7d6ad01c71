/*
 * Builds the editor's fonts in two steps: a typeface getter parses its embedded file on the first
 * call and returns that same face afterwards, and a font function wraps the face at the requested
 * height. The fonts themselves are made afresh on each call.
 */
#include "editor/ThemeFonts.h"

#include "BinaryData.h"

namespace theme
{
namespace
{
juce::Typeface::Ptr fromResource (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

// withHeight returns a changed copy, so fonts of different sizes can share one face.
juce::Font sized (const juce::Typeface::Ptr& face, float height)
{
    return juce::Font (face).withHeight (height);
}
} // namespace

// Function-local statics: created once even if two threads ask first at the same moment.
juce::Typeface::Ptr tfDisplay()
{
    static const auto face = fromResource (BinaryData::AntonRegular_ttf, BinaryData::AntonRegular_ttfSize);
    return face;
}

juce::Typeface::Ptr tfMono()
{
    static const auto face = fromResource (BinaryData::SpaceMonoRegular_ttf, BinaryData::SpaceMonoRegular_ttfSize);
    return face;
}

juce::Typeface::Ptr tfMonoSemi()
{
    static const auto face = fromResource (BinaryData::SpaceMonoBold_ttf, BinaryData::SpaceMonoBold_ttfSize);
    return face;
}

juce::Typeface::Ptr tfSerifItalic()
{
    static const auto face = fromResource (BinaryData::BarlowCondensedItalic_ttf,
                                           BinaryData::BarlowCondensedItalic_ttfSize);
    return face;
}

juce::Font display (float size)     { return sized (tfDisplay(), size); }
juce::Font mono (float size)        { return sized (tfMono(), size); }
juce::Font monoSemi (float size)    { return sized (tfMonoSemi(), size); }
// A size of 10 gives a height of 11.2, which the layout has to leave room for.
juce::Font serifItalic (float size) { return sized (tfSerifItalic(), size * 1.12f); }
} // namespace theme
