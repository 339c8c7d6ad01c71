#include "editor/theme/ThemeFonts.h"

#include "BinaryData.h"

#include <vector>

namespace theme
{
namespace
{
juce::Typeface::Ptr fromResource (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

// A face that draws another's glyphs, copied as they are first asked for, but for the zero: Space
// Mono dots it, and at the small sizes of a value box that dot fills the counters until 0 reads
// as 8. Without it the zero stays an open oval, still narrower and taller than the letter O.
class OpenZeroTypeface : public juce::CustomTypeface
{
public:
    explicit OpenZeroTypeface (juce::Typeface::Ptr sourceFace) : source (std::move (sourceFace))
    {
        setCharacteristics (source->getName(), source->getStyle(), source->getAscent(), L' ');
    }

    // The zero's outline without the contours that lie wholly inside its counter.
    static juce::Path withoutInnerMarks (const juce::Path& zero)
    {
        std::vector<juce::Path> contours (1);
        for (juce::Path::Iterator it (zero); it.next();)
        {
            auto& c = contours.back();
            switch (it.elementType)
            {
                case juce::Path::Iterator::startNewSubPath: c.startNewSubPath (it.x1, it.y1); break;
                case juce::Path::Iterator::lineTo: c.lineTo (it.x1, it.y1); break;
                case juce::Path::Iterator::quadraticTo: c.quadraticTo (it.x1, it.y1, it.x2, it.y2); break;
                case juce::Path::Iterator::cubicTo: c.cubicTo (it.x1, it.y1, it.x2, it.y2, it.x3, it.y3); break;
                case juce::Path::Iterator::closePath: c.closeSubPath(); contours.emplace_back(); break;
            }
        }
        const auto whole = zero.getBounds();
        juce::Path open;
        open.setUsingNonZeroWinding (zero.isUsingNonZeroWinding());
        for (const auto& c : contours)
            if (! c.isEmpty() && c.getBounds().getWidth() > 0.45f * whole.getWidth())
                open.addPath (c);
        return open;
    }

private:
    bool loadGlyphIfPossible (juce::juce_wchar c) override
    {
        juce::Array<int> glyphNumbers;
        juce::Array<float> offsets;
        source->getGlyphPositions (juce::String::charToString (c), glyphNumbers, offsets);
        if (glyphNumbers.isEmpty() || glyphNumbers.getFirst() < 0 || offsets.size() < 2)
            return false;
        juce::Path outline;
        source->getOutlineForGlyph (glyphNumbers.getFirst(), outline);
        addGlyph (c, c == '0' ? withoutInnerMarks (outline) : outline, offsets[1]);
        return true;
    }

    juce::Typeface::Ptr source;
};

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
    static const juce::Typeface::Ptr face = new OpenZeroTypeface (
        fromResource (BinaryData::SpaceMonoRegular_ttf, BinaryData::SpaceMonoRegular_ttfSize));
    return face;
}

juce::Typeface::Ptr tfMonoSemi()
{
    static const juce::Typeface::Ptr face = new OpenZeroTypeface (
        fromResource (BinaryData::SpaceMonoBold_ttf, BinaryData::SpaceMonoBold_ttfSize));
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
juce::Font serifItalic (float size) { return sized (tfSerifItalic(), size * 1.12f); }
} // namespace theme
