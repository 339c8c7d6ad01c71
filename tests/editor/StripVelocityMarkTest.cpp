#include "StripTestSupport.h"
#include "editor/theme/ThemePalette.h"

#include <gtest/gtest.h>

// A layer whose velocity range takes in only part of the scale says so on every face: VEL in
// its own colour and the range written beside the subtitle, painted where it can be read.

namespace
{
// How many pixels of a part of the strip's picture are near a colour.
int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour wanted)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (std::abs (p.getRed() - wanted.getRed()) + std::abs (p.getGreen() - wanted.getGreen())
                    + std::abs (p.getBlue() - wanted.getBlue()) < 40)
                ++count;
        }
    return count;
}
} // namespace

TEST (StripVelocityMark, APartOfTheScaleShowsOnTheMixFaceAndOnVel)
{
    enum class Look { every, some, none };
    const struct { const char* what; float low, high, fade; const char* mark; Look look; } cases[] {
        { "the whole scale", 1, 127, 0, "", Look::every },
        { "the whole scale with a fade: its ends never fade", 1, 127, 30, "", Look::every },
        { "LO raised", 30, 127, 0, "VEL 30-127", Look::some },
        { "HI lowered", 1, 100, 0, "VEL 1-100", Look::some },
        { "both, fading", 30, 100, 12, "VEL 30-100 FADE 12", Look::some },
        { "LO above HI", 100, 50, 0, "", Look::none },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OrrinthProcessor proc;
        striptest::RecordingStrip strip (proc, 2);
        strip.setSize (247, 436);
        proc.setParamValue ("vlo2", c.low);
        proc.setParamValue ("vhi2", c.high);
        proc.setParamValue ("vfade2", c.fade);
        ASSERT_EQ (strip.getFace(), strip::Face::mix);

        EXPECT_EQ (strip.getVelocityMark(), juce::String (c.mark));

        const auto picture = strip.createComponentSnapshot (strip.getLocalBounds());
        const auto markArea = strip.getVelocityMarkArea();
        if (c.look == Look::some)
        {
            // The mark fits the header beside the subtitle, on its own violet ground, the words in paper.
            EXPECT_FALSE (markArea.isEmpty());
            EXPECT_TRUE (markArea.getY() >= 30 && markArea.getBottom() <= strip.getWaveArea().getY()) << markArea.toString();
            EXPECT_GE (markArea.getX(), 14 + 60) << "room for the subtitle";
            EXPECT_GT (pixelsNear (picture, markArea, theme::verdigris), markArea.getWidth() * 4);
            EXPECT_GT (pixelsNear (picture, markArea, theme::paper), 20);
            EXPECT_TRUE (strip.getVelocityButton().getTooltip().contains ("plays only at velocities"));
        }
        else
        {
            EXPECT_TRUE (markArea.isEmpty());
        }
        // VEL's foot: the range's part of the scale in violet, none of it in the warning colour.
        const auto foot = strip.getVelocityButton().getBounds().withTop (strip.getVelocityButton().getBottom() - 5);
        EXPECT_EQ (pixelsNear (picture, foot, theme::verdigris) > 10, c.look == Look::some);
        EXPECT_EQ (pixelsNear (picture, foot, theme::crimson) > 10, c.look == Look::none);
    }
}
