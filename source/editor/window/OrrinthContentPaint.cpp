/*
 * Paints what lies behind the content's child components, in back-to-front order: the speckled
 * background, the emblem and title, the tag line, then the divider with its drips. The title's
 * outlines are not made while painting: buildTitle() must have filled the two paths first, or the
 * header shows only the emblem. The background is kept as an image between paints and is redrawn
 * only when its size in pixels changes. Coordinates are in the content's own unscaled units
 * throughout.
 */
#include "editor/window/OrrinthContent.h"

#include "editor/theme/Theme.h"

namespace
{
// The header's top-left box that holds the emblem; the title and its tag line start 8 pixels
// to its right.
const juce::Rectangle<int> emblemBox { 16, 16, 34, 30 };
// The emblem box's left edge, its width and the gap: 16 + 34 + 8. It is not computed from
// emblemBox, so the two have to be changed together.
constexpr float textLeft = 58.0f;
constexpr float dividerY = 76.0f;

// All three corners lie s from the centre (0.866 and 0.5 are the cosine and sine of 30 degrees),
// so an s below a circle's radius keeps the triangle inside it.
juce::Path triangleUp (juce::Point<float> centre, float s)
{
    juce::Path p;
    p.addTriangle (centre + juce::Point<float> (0.0f, -s), centre + juce::Point<float> (0.866f * s, 0.5f * s),
                   centre + juce::Point<float> (-0.866f * s, 0.5f * s));
    return p;
}
} // namespace

void OrrinthContent::buildTitle()
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (theme::display (32.0f).withExtraKerningFactor (0.03f), "ORRINTH", 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    // The stretch comes before the move, so it widens the letters without shifting textLeft. The
    // baseline lands at 46 - 3 = 43.
    outline.applyTransform (juce::AffineTransform::scale (1.12f, 1.0f)
                                .translated (textLeft, (float) emblemBox.getBottom() - 3.0f));
    titlePath = theme::liquify (outline, 17, 2.0f, 1.4f);
    titleShadowPath = titlePath;
    titleShadowPath.applyTransform (juce::AffineTransform::translation (2.5f, 2.5f));
}

void OrrinthContent::paint (juce::Graphics& g)
{
    paintBackground (g);
    paintHeader (g);
    paintTagLine (g);

    g.setColour (theme::goldC.withAlpha (0.7f));
    g.strokePath (theme::wobblyLine ({ 24.0f, dividerY }, { (float) getWidth() - 24.0f, dividerY }, 19, 0.9f, 12.0f),
                  juce::PathStrokeType (1.0f));

    // The result page hangs the same drips from its own frame.
    if (! resultPage.isVisible())
    {
        theme::drawDrip (g, 62.0f, dividerY, 20.0f, theme::pink);
        theme::drawDrip (g, 97.0f, dividerY, 34.0f, theme::pink);
    }
}

void OrrinthContent::paintBackground (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    // Built at the pixel density it is shown at, so the speckles stay crisp on dense displays.
    const auto k = juce::jmax (1.0f, juce::Component::getApproximateScaleFactorForComponent (this));
    const auto cw = juce::jmax (1, juce::roundToInt ((float) w * k));
    const auto ch = juce::jmax (1, juce::roundToInt ((float) h * k));

    // At a density of 1.5 an 820 x 780 content needs 1230 x 1170 pixels; a changed density
    // therefore triggers a rebuild just as a new size does.
    if (backgroundCache.getWidth() != cw || backgroundCache.getHeight() != ch)
    {
        // The image's memory is not cleared, so the fill has to cover it before anything else is
        // drawn.
        backgroundCache = juce::Image (juce::Image::RGB, cw, ch, false);
        juce::Graphics bg (backgroundCache);
        bg.fillAll (theme::window);
        bg.addTransform (juce::AffineTransform::scale (k));
        // A fixed seed puts the speckles in the same places at every rebuild.
        juce::Random rng (7);
        for (int i = 0; i < 130; ++i)
        {
            const auto r1 = rng.nextFloat(), r2 = rng.nextFloat(), r3 = rng.nextFloat(), r4 = rng.nextFloat();
            const auto d = r3 < 0.12f ? 1.4f : 0.8f;
            bg.setColour (theme::paper.withAlpha (0.03f + 0.11f * r4));
            bg.fillEllipse (r1 * (float) w, r2 * (float) h, d, d);
        }

        // The ripple lies on the still background, so it is baked in here: drawn once per
        // rebuild instead of resampled with every animation frame of the cauldron above it.
        if (rippleCache.isNull())
            rippleCache = theme::makeRipple (760, 9, 3);
        // Images are drawn with the current opacity, which the last speckle's colour would
        // otherwise decide.
        bg.setOpacity (0.085f);
        bg.drawImageAt (rippleCache, w / 2 - rippleCache.getWidth() / 2, 250 - rippleCache.getHeight() / 2);
    }

    g.drawImageTransformed (backgroundCache, juce::AffineTransform::scale ((float) w / (float) cw, (float) h / (float) ch));
}

void OrrinthContent::paintHeader (juce::Graphics& g)
{
    // Trims 34 x 30 to a 26 x 26 square, giving a radius of 13.
    const auto box = emblemBox.reduced (4, 2).toFloat();
    const auto centre = box.getCentre();
    const auto radius = juce::jmin (box.getWidth(), box.getHeight()) * 0.5f;
    g.setColour (theme::goldC);
    g.drawEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre), 1.2f);
    g.strokePath (triangleUp (centre, 0.66f * radius), juce::PathStrokeType (1.2f));

    // Still in the emblem's gold, and filled first so that the pink title covers it.
    g.fillPath (titleShadowPath);
    g.setColour (theme::pink);
    g.fillPath (titlePath);
}

void OrrinthContent::paintTagLine (juce::Graphics& g)
{
    const juce::Rectangle<float> line (textLeft, 46.0f, juce::jmax (0.0f, (float) getWidth() - 74.0f), 26.0f);
    const juce::String engine ("// TRANSMUTATION ENGINE");
    const auto engineFont = theme::monoSemi (theme::typesize::small).withExtraKerningFactor (0.14f);
    g.setFont (engineFont);
    g.setColour (theme::goldDim);
    g.drawText (engine, line, juce::Justification::centredLeft, true);

    // Measured with the font that drew the text, its extra spacing included, so the diamond and
    // motto follow its real end.
    const auto textEnd = line.getX() + (float) juce::roundToInt (engineFont.getStringWidthFloat (engine));
    const auto mid = line.getCentreY();
    juce::Path diamond;
    diamond.addQuadrilateral (textEnd + 14.0f, mid - 3.0f, textEnd + 17.0f, mid, textEnd + 14.0f, mid + 3.0f,
                              textEnd + 11.0f, mid);
    g.strokePath (diamond, juce::PathStrokeType (1.0f));

    const auto motto = line.withLeft (juce::jmin (line.getRight(), textEnd + 26.0f));
    g.setFont (theme::serifItalic (12.5f));
    g.setColour (theme::ink20);
    g.drawText ("mix your ingredients. cook your kick.", motto, juce::Justification::centredLeft, true);
}
