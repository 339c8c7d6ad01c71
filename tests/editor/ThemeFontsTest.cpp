#include "BinaryData.h"
#include "editor/theme/Theme.h"

#include <gtest/gtest.h>

namespace
{
struct FontCase
{
    const char* role;
    juce::Font (*make) (float);
    juce::Typeface::Ptr (*face)();
    const char* family;
    const char* style;
    float heightFactor;
    const char* resource;
    int resourceSize;
};

const FontCase fontCases[] {
    { "display", theme::display, theme::tfDisplay, "Anton", "Regular", 1.0f,
      BinaryData::AntonRegular_ttf, BinaryData::AntonRegular_ttfSize },
    { "mono", theme::mono, theme::tfMono, "Space Mono", "Regular", 1.0f,
      BinaryData::SpaceMonoRegular_ttf, BinaryData::SpaceMonoRegular_ttfSize },
    { "monoSemi", theme::monoSemi, theme::tfMonoSemi, "Space Mono", "Bold", 1.0f,
      BinaryData::SpaceMonoBold_ttf, BinaryData::SpaceMonoBold_ttfSize },
    { "serifItalic", theme::serifItalic, theme::tfSerifItalic, "Barlow Condensed", "Italic", 1.12f,
      BinaryData::BarlowCondensedItalic_ttf, BinaryData::BarlowCondensedItalic_ttfSize },
};

// The outline of a word in a font, for comparing faces by their drawing rather than their names.
juce::Path outline (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path p;
    glyphs.createPath (p);
    return p;
}
} // namespace

TEST (ThemeFonts, EachFunctionUsesItsEmbeddedTypefaceAtItsHeight)
{
    for (const auto& c : fontCases)
    {
        SCOPED_TRACE (c.role);
        const auto font = c.make (10.0f);
        EXPECT_EQ (font.getTypefacePtr().get(), c.face().get()); // the shared embedded face, not a lookup
        EXPECT_EQ (font.getTypefaceName(), c.family);
        EXPECT_EQ (font.getTypefaceStyle(), c.style);
        EXPECT_FLOAT_EQ (font.getHeight(), 10.0f * c.heightFactor); // serifItalic (10) is 11.2 high
        EXPECT_FLOAT_EQ (c.make (19.0f).getHeight(), 19.0f * c.heightFactor);
    }
    EXPECT_TRUE (theme::serifItalic (12.0f).isItalic());
    EXPECT_FALSE (theme::monoSemi (12.0f).isItalic());
}

TEST (ThemeFonts, TypefacesAreMadeOnceAndDrawTheEmbeddedGlyphs)
{
    for (const auto& c : fontCases)
    {
        SCOPED_TRACE (c.role);
        EXPECT_EQ (c.face().get(), c.face().get());

        // A face parsed straight from the same bytes draws the very same outlines, so the font
        // functions cannot have fallen back to a system font of a similar name. (The mono faces'
        // zero is their own; GlyphLegibility looks at it.)
        const auto direct = juce::Typeface::createSystemTypefaceFor (c.resource, (size_t) c.resourceSize);
        const auto ours = outline (c.make (24.0f), "Orrinth 868 Hz");
        const auto theirs = outline (juce::Font (direct).withHeight (24.0f * c.heightFactor), "Orrinth 868 Hz");
        EXPECT_FALSE (ours.isEmpty());
        EXPECT_EQ (ours.toString(), theirs.toString());
    }
}

TEST (ThemeFonts, KerningAndHeightSurviveOnTheEmbeddedFace)
{
    // Widgets add kerning to these fonts; that must not send the font back to a name lookup.
    const auto kerned = theme::monoSemi (11.0f).withExtraKerningFactor (0.14f);
    EXPECT_EQ (kerned.getTypefacePtr().get(), theme::tfMonoSemi().get());
    EXPECT_FLOAT_EQ (kerned.getExtraKerningFactor(), 0.14f);
    EXPECT_FLOAT_EQ (kerned.getHeight(), 11.0f);
}

TEST (ThemePalette, EveryNamedColourHasItsValueAndTwinsMatchByValue)
{
    const struct { const char* name; const juce::Colour& colour; juce::uint32 argb; } cases[] {
        { "ink", theme::ink, 0xff180d17 },         { "ink95", theme::ink95, 0xff0f070e },
        { "ink90", theme::ink90, 0xff241a23 },     { "ink80", theme::ink80, 0xff2d2030 },
        { "ink70", theme::ink70, 0xff31242f },     { "ink40", theme::ink40, 0xff6e5f6b },
        { "ink20", theme::ink20, 0xffb0a3ad },     { "paper", theme::paper, 0xfff7f3eb },
        { "goldC", theme::goldC, 0xffe9b94d },     { "goldLite", theme::goldLite, 0xfff0cd79 },
        { "goldDim", theme::goldDim, 0xffba8323 }, { "pink", theme::pink, 0xffef45a0 },
        { "pinkLite", theme::pinkLite, 0xfffd6db4 }, { "pinkDeep", theme::pinkDeep, 0xffca2986 },
        { "violet", theme::violet, 0xff6f2eac },   { "violetDeep", theme::violetDeep, 0xff3d1a5e },
        { "crimson", theme::crimson, 0xffef45a0 }, { "verdigris", theme::verdigris, 0xff8b4ec4 },
        { "accent", theme::accent, 0xffe9b94d },   { "accentDim", theme::accentDim, 0xffba8323 },
        { "oxblood", theme::oxblood, 0xff241a23 }, { "window", theme::window, 0xff180d17 },
        { "inset", theme::inset, 0xff0f070e },     { "gold", theme::gold, 0xffe9b94d },
        { "text", theme::text, 0xfff7f3eb },       { "faint", theme::faint, 0xff6e5f6b },
        { "warn", theme::warn, 0xffe9b94d },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.colour.getARGB(), c.argb) << c.name;

    // Twins are separate objects that compare equal by value.
    EXPECT_NE (&theme::accent, &theme::goldC);
    EXPECT_EQ (theme::accent, theme::goldC);
    EXPECT_EQ (theme::crimson, theme::pink);
}

TEST (ThemeWidgets, ToolButtonStyleIsAFaintGoldWashWithPaperText)
{
    juce::TextButton button ("MATCH TUNE");
    theme::styleToolButton (button);
    EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId), theme::gold.withAlpha (0.12f));
    EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId), theme::text);
    EXPECT_NE (button.findColour (juce::TextButton::buttonColourId), theme::goldC); // so never filled gold
}
