/*
 * Paints the theme's colours, fonts and drawing helpers as one reference page. paint clears the
 * ground, then hands each section its own rectangle; the sections work from that rectangle and do
 * not depend on one another's results. Two tables drive the palette and font sections, so a new
 * row there appears without new drawing code as long as the area has room. The ripple image is the
 * one thing kept between paints.
 */
#include "editor/showcase/ThemeSheet.h"

#include "editor/showcase/SheetCaptions.h"
#include "editor/theme/Theme.h"

namespace
{
struct Swatch
{
    const char* name;
    // A reference binds without reading the colour, so the value is first read when paintPalette
    // draws it and not while this table is being set up.
    const juce::Colour& colour;
};

// Order is position: paintPalette fills nine columns row by row, so these 27 entries make three
// full rows. A fourth row would run past the 200 pixels paint gives the section.
const Swatch swatches[] {
    { "ink", theme::ink },           { "ink95", theme::ink95 },         { "ink90", theme::ink90 },
    { "ink80", theme::ink80 },       { "ink70", theme::ink70 },         { "ink40", theme::ink40 },
    { "ink20", theme::ink20 },       { "paper", theme::paper },         { "goldC", theme::goldC },
    { "goldLite", theme::goldLite }, { "goldDim", theme::goldDim },     { "pink", theme::pink },
    { "pinkLite", theme::pinkLite }, { "pinkDeep", theme::pinkDeep },   { "violet", theme::violet },
    { "violetDeep", theme::violetDeep }, { "crimson", theme::crimson }, { "verdigris", theme::verdigris },
    { "accent", theme::accent },     { "accentDim", theme::accentDim }, { "oxblood", theme::oxblood },
    { "window", theme::window },     { "inset", theme::inset },         { "gold", theme::gold },
    { "text", theme::text },         { "faint", theme::faint },         { "warn", theme::warn },
};

struct FontSample
{
    const char* role;
    // The theme's font function itself, called with size. paintFonts also compares this pointer to
    // decide the sample's colour.
    juce::Font (*font) (float);
    float size;
    const char* sample;
};

const FontSample fontSamples[] {
    { "display 32", theme::display, 32.0f, "ORRINTH" },
    { "display 23", theme::display, 23.0f, "ELIXIR NO. 7" },
    { "display 19", theme::display, 19.0f, "BASE  CORE  SPARK  EMBER" },
    { "monoSemi 12", theme::monoSemi, 12.0f, "MATCH TUNE  AUTO-ALIGN" },
    { "monoSemi 11", theme::monoSemi, 11.0f, "COOK  SAVE FORMULA  F#1" },
    { "monoSemi 10", theme::monoSemi, 10.0f, "// TRANSMUTATION ENGINE" },
    { "mono 10.5", theme::mono, 10.5f, "-12.0 st  440.0 Hz  850 ms  85 %" },
    { "mono 9.5", theme::mono, 9.5f, "TUNE  DECAY  PITCH  DRIVE  0123456789" },
    { "serifItalic 12.5", theme::serifItalic, 12.5f, "mix your ingredients. cook your kick." },
    { "serifItalic 11.5", theme::serifItalic, 11.5f, "the 808, the low end" },
};

juce::String hex (juce::Colour c)
{
    // False leaves the alpha out, so two colours that differ only in alpha print the same text.
    return "#" + c.toDisplayString (false);
}
} // namespace

ThemeSheet::ThemeSheet()
{
    // Holds because paint starts by filling the whole area; snapshot relies on it to choose an
    // image without alpha.
    setOpaque (true);
}

// Heights are fixed and widths follow the component. At the catalogue's 960 pixels the paths
// section is 422 wide and ends at 936, the same 24 pixel margin as the palette. The ripple is
// placed from the right edge and starts at 746, clear of the drips, which end at 664.
void ThemeSheet::paint (juce::Graphics& g)
{
    g.fillAll (theme::window);
    sheet::drawTitle (g, "THEME", "the palette, the four fonts and the hand-drawn helpers", getWidth());

    const auto w = (float) getWidth();
    paintPalette (g, { 24.0f, 96.0f, w - 48.0f, 200.0f });
    paintFonts (g, { 24.0f, 310.0f, 470.0f, 250.0f });
    paintPaths (g, { 514.0f, 310.0f, w - 538.0f, 250.0f });
    paintPanelAndDrips (g, { 24.0f, 570.0f, 640.0f, 170.0f });
    paintRipple (g, { w - 24.0f - 190.0f, 560.0f, 190.0f, 190.0f });
}

void ThemeSheet::paintPalette (juce::Graphics& g, juce::Rectangle<float> area)
{
    sheet::drawSectionCaption (g, "PALETTE", area.getX(), area.getY());
    constexpr int columns = 9;
    const auto cellW = area.getWidth() / (float) columns;
    for (int i = 0; i < (int) std::size (swatches); ++i)
    {
        const auto& s = swatches[i];
        // The remainder gives the column and the quotient the row: i = 10 is the second cell of
        // the second row. The 8 pixels taken off the width are the gap between cells.
        const juce::Rectangle<float> cell (area.getX() + cellW * (float) (i % columns),
                                           area.getY() + 22.0f + 58.0f * (float) (i / columns), cellW - 8.0f, 52.0f);
        const auto chip = cell.withHeight (22.0f);
        g.setColour (s.colour);
        g.fillRect (chip);
        g.setColour (theme::paper.withAlpha (0.28f));
        // 40 + i gives each chip a different outline that stays the same from one paint to the
        // next.
        g.strokePath (theme::wobblyRect (chip, 40 + i, 1.0f, 14.0f), juce::PathStrokeType (1.0f));

        g.setColour (theme::paper);
        g.setFont (theme::monoSemi (9.5f));
        g.drawText (s.name, cell.withTrimmedTop (25.0f).withHeight (13.0f), juce::Justification::centredLeft, true);
        g.setColour (theme::ink20);
        g.setFont (theme::mono (9.5f));
        g.drawText (hex (s.colour), cell.withTrimmedTop (38.0f).withHeight (13.0f), juce::Justification::centredLeft, true);
    }
}

void ThemeSheet::paintFonts (juce::Graphics& g, juce::Rectangle<float> area)
{
    sheet::drawSectionCaption (g, "FONTS", area.getX(), area.getY());
    auto y = area.getY() + 22.0f;
    for (const auto& f : fontSamples)
    {
        const auto font = f.font (f.size);
        // Rounding the height up keeps the rows on whole pixel steps, and the 6 adds air. Rows
        // follow the font's real height, so a bigger sample pushes the later ones down.
        const auto rowH = std::ceil (font.getHeight()) + 6.0f;
        g.setColour (theme::ink40);
        g.setFont (theme::mono (9.5f));
        g.drawText (f.role, juce::Rectangle<float> (area.getX(), y, 110.0f, rowH), juce::Justification::centredLeft, true);
        g.setColour (f.font == theme::display ? theme::goldC : theme::paper);
        g.setFont (font);
        g.drawText (f.sample, juce::Rectangle<float> (area.getX() + 114.0f, y, area.getWidth() - 114.0f, rowH),
                    juce::Justification::centredLeft, true);
        y += rowH;
    }
}

void ThemeSheet::paintPaths (juce::Graphics& g, juce::Rectangle<float> area)
{
    sheet::drawSectionCaption (g, "WOBBLY PATHS", area.getX(), area.getY());
    const auto x = area.getX(), top = area.getY() + 26.0f, right = area.getRight();

    // Lines at growing amplitude, rectangles and circles at growing seed: the same calls the
    // pages make, so this is what their edges look like.
    const float amps[] { 0.6f, 1.2f, 2.4f };
    for (int i = 0; i < 3; ++i)
    {
        g.setColour (theme::goldC.withAlpha (0.8f));
        g.strokePath (theme::wobblyLine ({ x, top + 12.0f * (float) i }, { right, top + 12.0f * (float) i }, 19 + i, amps[i], 12.0f),
                      juce::PathStrokeType (1.0f));
    }

    for (int i = 0; i < 3; ++i)
    {
        // Steps of 140 with boxes 120 wide put the last right edge at x + 400, inside the 422
        // available at the default width.
        const juce::Rectangle<float> r (x + 140.0f * (float) i, top + 44.0f, 120.0f, 56.0f);
        g.setColour (theme::paper.withAlpha (0.6f));
        g.strokePath (theme::wobblyRect (r, 300 + i, 1.2f + 0.6f * (float) i, 14.0f), juce::PathStrokeType (1.0f));
    }

    const juce::Colour rings[] { theme::pink, theme::violet, theme::goldDim };
    for (int i = 0; i < 3; ++i)
    {
        g.setColour (rings[i]);
        // The centres sit 60 pixels into the same 140 steps, so each ring is centred under the box
        // above it.
        g.strokePath (theme::wobblyEllipse (x + 60.0f + 140.0f * (float) i, top + 146.0f, 30.0f, i + 3, 1.5f * (float) (i + 1), 96),
                      juce::PathStrokeType (2.5f));
    }

    // The liquid title: glyph outlines bent by liquify, over a gold shadow, as the main window
    // draws its name.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (theme::display (32.0f).withExtraKerningFactor (0.03f), "ORRINTH", 0.0f, 0.0f);
    juce::Path title;
    glyphs.createPath (title);
    // Scaling comes first, while the text still starts at the origin; after the move, the 1.12
    // would stretch the offset too.
    title.applyTransform (juce::AffineTransform::scale (1.12f, 1.0f).translated (x + 2.0f, top + 226.0f));
    // Bent once and filled twice, so the shadow has exactly the title's edges, 2.5 pixels right
    // and down.
    const auto liquid = theme::liquify (title, 17, 2.0f, 1.4f);
    g.setColour (theme::goldC);
    g.fillPath (liquid, juce::AffineTransform::translation (2.5f, 2.5f));
    g.setColour (theme::pink);
    g.fillPath (liquid);
}

void ThemeSheet::paintPanelAndDrips (juce::Graphics& g, juce::Rectangle<float> area)
{
    sheet::drawSectionCaption (g, "PANEL FRAME AND DRIPS", area.getX(), area.getY());

    const juce::Rectangle<float> panel (area.getX(), area.getY() + 24.0f, 230.0f, 130.0f);
    theme::drawPanelFrame (g, panel, 300, 4.0f, 0.55f);
    g.setColour (theme::goldC);
    g.setFont (theme::display (19.0f).withExtraKerningFactor (0.06f));
    g.drawText (slotSpecs[0].name, panel.withTrimmedLeft (14.0f).withTrimmedTop (12.0f).withHeight (19.0f),
                juce::Justification::centredLeft, true);
    // Still in the gold set for the name above, so this bar has to come before the change to the
    // subtitle's colour.
    g.fillRect (panel.getX() + 14.0f, panel.getY() + 34.0f, 34.0f, 2.0f);
    g.setColour (theme::ink20);
    g.setFont (theme::serifItalic (11.5f));
    g.drawText (slotSpecs[0].subtitle, panel.withTrimmedLeft (14.0f).withTrimmedTop (38.0f).withHeight (20.0f),
                juce::Justification::centredLeft, true);

    // Drips hang from a shelf line; 31 is the first length with the third droplet.
    const auto shelfX = panel.getRight() + 40.0f, shelfY = area.getY() + 40.0f;
    g.setColour (theme::pink.withAlpha (0.9f));
    // The bar's lower edge is at shelfY, where the drips begin, so no gap shows between them.
    g.fillRect (shelfX, shelfY - 1.5f, area.getRight() - shelfX, 1.5f);
    const float lengths[] { 8.0f, 14.0f, 20.0f, 26.0f, 30.0f, 31.0f, 34.0f, 48.0f, 64.0f };
    for (int i = 0; i < (int) std::size (lengths); ++i)
    {
        const auto dx = shelfX + 14.0f + 42.0f * (float) i;
        // Every third drip is gold: lengths 20, 31 and 64.
        theme::drawDrip (g, dx, shelfY, lengths[i], i % 3 == 2 ? theme::goldC : theme::pink);
        g.setColour (theme::ink40);
        g.setFont (theme::mono (9.5f));
        g.drawText (juce::String ((int) lengths[i]), juce::Rectangle<float> (dx - 10.0f, shelfY + 96.0f, 26.0f, 12.0f),
                    juce::Justification::centred, false);
    }
}

// Draws a cached square image, 190 - 16 = 174 units a side below the caption.
void ThemeSheet::paintRipple (juce::Graphics& g, juce::Rectangle<float> area)
{
    sheet::drawSectionCaption (g, "RIPPLE", area.getX(), area.getY());
    const auto box = area.withTrimmedTop (16.0f).withSizeKeepingCentre (area.getHeight() - 16.0f, area.getHeight() - 16.0f);

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The scale alone decides when to redraw, which is enough because paint passes a fixed 190 by
    // 190 area. If that size came to vary, it would have to be compared here as well.
    if (rippleCache.isNull() || scale != rippleScale)
    {
        // Made at physical resolution: at scale 2 the 174 unit box gets a 348 pixel image, which
        // drawImage fits back into the box without blurring it.
        rippleCache = theme::makeRipple (juce::roundToInt (box.getWidth() * scale), 9, 3);
        rippleScale = scale;
    }
    g.drawImage (rippleCache, box);
}
