#include "ImageProbe.h"
#include "editor/theme/Theme.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (ThemePainters, DripIsTheSameEveryTimeAndDependsOnPlaceAndLength)
{
    const auto drip = [] (float x, float len)
    { return probe::paint (120, 120, [=] (juce::Graphics& g) { theme::drawDrip (g, x, 20.0f, len, theme::pink); }); };

    EXPECT_TRUE (probe::sameImage (drip (50.0f, 34.0f), drip (50.0f, 34.0f)));
    EXPECT_FALSE (probe::sameImage (drip (50.0f, 34.0f), drip (50.0f, 35.0f)));
    // Moved by a whole pixel the seed changes too, so it is not merely the same drip shifted.
    EXPECT_FALSE (probe::sameImage (drip (50.0f, 34.0f), drip (51.0f, 34.0f)));
    EXPECT_GT (probe::countVisible (drip (50.0f, 34.0f), { 0, 0, 120, 120 }, 128), 100);
}

TEST (ThemePainters, DripGrowsAThirdDropletOnlyAbove30Pixels)
{
    // Droplet C sits just beyond the bulb, at least 2 px to its right and 0.9 bulb below its
    // centre line; nothing else of the drip reaches there.
    const auto x = 40.0f, y = 10.0f;
    for (const auto len : { 30.0f, 31.0f })
    {
        const auto seed = (int) (7.0f * x) + (int) (13.0f * len);
        const auto N = [&] (int i) { return theme::noiseLattice (seed, i); };
        const auto w = 4.4f + N (1);
        const auto cx = x + 2.5f;
        const auto bx = cx + 0.07f * len * N (2);
        const auto bulb = 1.05f * w + 0.035f * len;
        const auto yb = y + len;
        const juce::Point<float> dropletCentre (bx + bulb + 2.0f + 2.0f * N (8) + 1.3f, yb + 0.9f * bulb + 1.3f);

        const auto image = probe::paint (120, 120, [&] (juce::Graphics& g) { theme::drawDrip (g, x, y, len, theme::pink); });
        const auto visible = image.getPixelAt ((int) dropletCentre.x, (int) dropletCentre.y).getAlpha() > 128;
        EXPECT_EQ (visible, len > 30.0f) << "len " << len;
    }
}

TEST (ThemePainters, PanelFrameHasAnInk90BodyAndAPinkEdgeOffsetBehindIt)
{
    const juce::Rectangle<float> r { 20, 20, 100, 60 };
    const auto image = probe::paint (160, 120, [&] (juce::Graphics& g) { theme::drawPanelFrame (g, r, 300, 4.0f, 1.0f); },
                                     theme::window);
    EXPECT_EQ (image.getPixelAt (70, 50), theme::ink90);

    // Along the bottom, 4 px below the body, only the pink shadow edge is drawn.
    int pinkish = 0;
    for (int x = 40; x < 110; ++x)
        for (int y = 81; y < 88; ++y)
            pinkish += probe::channelDistance (image.getPixelAt (x, y), theme::pink) < 60 ? 1 : 0;
    EXPECT_GT (pinkish, 40);

    const auto again = probe::paint (160, 120, [&] (juce::Graphics& g) { theme::drawPanelFrame (g, r, 300, 4.0f, 1.0f); },
                                     theme::window);
    EXPECT_TRUE (probe::sameImage (image, again));
}

TEST (ThemePainters, RippleWithoutRingsIsTransparentAtTheAskedSize)
{
    const auto image = theme::makeRipple (64, 0, 3);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 64);
    EXPECT_EQ (image.getHeight(), 64);
    EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (probe::countVisible (image, image.getBounds()), 0);
}

TEST (ThemePainters, RippleOutermostRingIsInvisibleAndInnerRingsCycleColours)
{
    // Four rings in 200 px: radii 25, 50, 75, 100, stroke 7.5, wobble 6.75. Ring 4 (radius 100)
    // has alpha 0; ring 3 reaches out to about 75 + 6.75 + 3.75 plus the blur.
    const auto image = theme::makeRipple (200, 4, 1);
    int outside = 0, inside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const auto d = std::hypot ((float) x + 0.5f - 100.0f, (float) y + 0.5f - 100.0f);
            const auto a = image.getPixelAt (x, y).getAlpha();
            outside += d > 92.0f && a > 0 ? 1 : 0;
            inside += d < 88.0f && a > 0 ? 1 : 0;
        }
    EXPECT_EQ (outside, 0);
    EXPECT_GT (inside, 1000);

    // Ring 1 pink, ring 2 violet, ring 3 dark gold: sample each ring's brightest pixel along a ray.
    const juce::Colour expected[] { theme::pink, theme::violet, theme::goldDim };
    for (int ring = 1; ring <= 3; ++ring)
    {
        juce::Colour best;
        for (int x = 100 + 25 * ring - 10; x <= 100 + 25 * ring + 10; ++x)
            if (image.getPixelAt (x, 100).getAlpha() > best.getAlpha())
                best = image.getPixelAt (x, 100);
        EXPECT_LT (probe::channelDistance (best.withAlpha (1.0f), expected[ring - 1]), 40) << "ring " << ring;
    }
}

TEST (ThemePainters, RippleIsTheSameForTheSameArguments)
{
    EXPECT_TRUE (probe::sameImage (theme::makeRipple (96, 5, 3), theme::makeRipple (96, 5, 3)));
    EXPECT_FALSE (probe::sameImage (theme::makeRipple (96, 5, 3), theme::makeRipple (96, 5, 4)));
}
