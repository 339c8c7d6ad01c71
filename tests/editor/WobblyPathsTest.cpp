/*
 * Checks the exact geometry of the builders that roughen lines, rectangles, ellipses and existing
 * paths. The tests read a built path back as vertices or elements through pathpoints, then compare
 * it with coordinates worked out independently here. For the three wobbly shapes the expected
 * offset is amplitude times theme::noise at the same seed, and the distance between noise samples
 * is a literal in the tests: 0.8 per point on a line, 0.9 on a rectangle, 0.35 on an ellipse.
 * liquify is checked against two sine waves instead. A change to any of those rates, to the
 * segment rule or to the point order therefore shows up here.
 */
#include "PathPoints.h"
#include "editor/theme/ValueNoise.h"
#include "editor/theme/WobblyPaths.h"

#include <gtest/gtest.h>

#include <cmath>

using juce::Point;
using E = juce::Path::Iterator::PathElementType;

TEST (WobblyPaths, SegmentCountsFollowTheStepButNeverDropBelowTwo)
{
    // The count is the number of whole steps that fit, rounded down: 100 / 14 = 7.14 gives 7, and
    // 41.9 / 14 = 2.99 still gives 2. The minimum of two guarantees at least one point between the
    // ends that can be displaced.
    const struct { float length, step; int n; } cases[] {
        { 0.5f, 14.0f, 2 }, { 20.0f, 14.0f, 2 }, { 41.9f, 14.0f, 2 }, // below three steps: two segments
        { 42.0f, 14.0f, 3 }, { 100.0f, 14.0f, 7 }, { 912.0f, 12.0f, 76 }, { 30.0f, 10.0f, 3 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (theme::wobbleSegments (c.length, c.step), c.n) << c.length << " / " << c.step;
}

TEST (WobblyPaths, EveryBuilderGivesTheSamePathForTheSameArguments)
{
    juce::Path title;
    title.addRectangle (10, 10, 40, 20);
    title.addEllipse (60, 5, 30, 30);
    title.quadraticTo (5, 5, 1, 2);

    const std::function<juce::Path (int)> builders[] {
        [] (int seed) { return theme::wobblyLine ({ 24, 76 }, { 936, 76 }, seed, 0.9f, 12.0f); },
        [] (int seed) { return theme::wobblyRect ({ 4, 4, 200, 120 }, seed, 1.2f, 14.0f); },
        [] (int seed) { return theme::wobblyEllipse (380, 380, 120, seed, 11.4f, 96); },
        [&] (int seed) { return theme::liquify (title, seed, 2.0f, 1.4f); },
    };
    for (const auto& build : builders)
    {
        // The second check keeps the first from passing on a builder that ignores its seed.
        EXPECT_TRUE (pathpoints::identical (build (17), build (17)));
        EXPECT_FALSE (pathpoints::identical (build (17), build (18)));
    }
}

TEST (WobblyPaths, LineWithoutAmplitudeIsStraightWithEvenlySpacedPoints)
{
    const Point<float> a { 10, 20 }, b { 110, 95 }; // length 125
    // 125 / 12 rounds down to 10 segments, so the points stand 12.5 apart rather than 12, and
    // point 4 lands on (50, 50).
    const auto points = pathpoints::vertices (theme::wobblyLine (a, b, 5, 0.0f, 12.0f));
    const int n = 10;
    ASSERT_EQ ((int) points.size(), n + 1);
    for (int k = 0; k <= n; ++k)
    {
        const auto expected = a + (b - a) * ((float) k / (float) n);
        EXPECT_NEAR (points[(size_t) k].x, expected.x, 1e-3f);
        EXPECT_NEAR (points[(size_t) k].y, expected.y, 1e-3f);
    }
}

TEST (WobblyPaths, LineIsOpenAndMovesEveryPointAlongTheNormalByTheNoise)
{
    const Point<float> a { 0, 50 }, b { 100, 50 };
    const auto path = theme::wobblyLine (a, b, 9, 2.0f, 10.0f);
    const auto els = pathpoints::elements (path);
    EXPECT_NE (els.back().type, E::closePath);

    const auto points = pathpoints::vertices (path);
    ASSERT_EQ (points.size(), 11u);
    for (size_t k = 0; k < points.size(); ++k)
    {
        EXPECT_NEAR (points[k].x, 10.0f * (float) k, 1e-4f); // the normal of a left-to-right line is vertical
        EXPECT_NEAR (points[k].y, 50.0f + 2.0f * theme::noise (9, 0.8f * (float) k), 1e-4f);
    }
    // Unlike a rectangle's corners, point 0 takes its offset from noise (9, 0), so lines meant to
    // join do not meet exactly at their given ends.
    EXPECT_NE (points.front().y, 50.0f); // the ends wander too
}

TEST (WobblyPaths, RectangleCornersAreExactWhateverTheSeed)
{
    const juce::Rectangle<float> r { 12.5f, 7.25f, 180.0f, 96.0f };
    for (const auto seed : { 0, 1, 300, 301, -7 })
    {
        // Each corner appears once, as the first point of its edge, which puts the corners at 0,
        // 12, 12 + 6 = 18 and 18 + 12 = 30. They are compared without tolerance, so they must
        // bypass the displacement, even at amplitude 3.
        const auto points = pathpoints::vertices (theme::wobblyRect (r, seed, 3.0f, 14.0f));
        // 180 / 14 -> 12 segments per long edge, 96 / 14 -> 6 per short edge.
        ASSERT_EQ (points.size(), (size_t) (12 + 6 + 12 + 6));
        EXPECT_EQ (points[0], r.getTopLeft());
        EXPECT_EQ (points[12], r.getTopRight());
        EXPECT_EQ (points[18], r.getBottomRight());
        EXPECT_EQ (points[30], r.getBottomLeft());
    }
    EXPECT_EQ (pathpoints::elements (theme::wobblyRect (r, 1, 3.0f, 14.0f)).back().type, E::closePath);
}

TEST (WobblyPaths, RectangleNoiseRunsOnAcrossCorners)
{
    const juce::Rectangle<float> r { 0, 0, 60, 30 }; // edges of 4, 2, 4 and 2 segments at step 14
    const auto amp = 2.0f;
    // Corners use up a count though they are not displaced, so a point's index is also its noise
    // counter. Restarting the counter on each edge would break the checks at points 5 and 11.
    const auto points = pathpoints::vertices (theme::wobblyRect (r, 44, amp, 14.0f));
    ASSERT_EQ (points.size(), 12u);
    // Top edge: normal points down (+y); the counter starts at 0.
    EXPECT_NEAR (points[1].y, amp * theme::noise (44, 0.9f * 1), 1e-4f);
    EXPECT_NEAR (points[3].y, amp * theme::noise (44, 0.9f * 3), 1e-4f);
    // Right edge: normal points left (-x); the counter has moved on by the top edge's 4.
    EXPECT_NEAR (points[5].x, 60.0f - amp * theme::noise (44, 0.9f * 5), 1e-4f);
    // Left edge, last: counter 4 + 2 + 4 = 10, normal points right (+x).
    EXPECT_NEAR (points[11].x, amp * theme::noise (44, 0.9f * 11), 1e-4f);
}

TEST (WobblyPaths, ShortRectangleEdgeHasExactlyOneDisplacedMidpoint)
{
    const juce::Rectangle<float> r { 0, 0, 100, 20 }; // 20 px is less than three 14 px steps
    const auto points = pathpoints::vertices (theme::wobblyRect (r, 3, 1.5f, 14.0f));
    ASSERT_EQ (points.size(), (size_t) (7 + 2 + 7 + 2));
    const auto mid = points[8]; // between the top-right and bottom-right corners
    EXPECT_NEAR (mid.y, 10.0f, 1e-4f);
    EXPECT_NE (mid.x, 100.0f);
    EXPECT_NEAR (mid.x, 100.0f - 1.5f * theme::noise (3, 0.9f * 8), 1e-4f);
    EXPECT_EQ (points[9], r.getBottomRight());
}

TEST (WobblyPaths, ClosedEllipseEndsExactlyWhereItStartsAndRunsClockwise)
{
    const int n = 96;
    const auto path = theme::wobblyEllipse (380, 380, 120, 5, 11.4f, n);
    const auto els = pathpoints::elements (path);
    ASSERT_EQ (els.size(), (size_t) n + 2); // start, n segments, close
    EXPECT_EQ (els.front().type, E::startNewSubPath);
    EXPECT_EQ (els.back().type, E::closePath);

    const auto points = pathpoints::vertices (path);
    // Noise at 0.35 * 96 = 33.6 is unrelated to noise at 0, so the last point has to repeat the
    // first instead of being computed from its own index.
    EXPECT_EQ (points.front(), points.back()); // bit for bit: no seam

    const auto rho0 = 120.0f + 11.4f * theme::noise (5, 0.0f);
    EXPECT_NEAR (points[0].x, 380.0f + rho0, 1e-3f); // angle 0 is to the right of the centre
    EXPECT_NEAR (points[0].y, 380.0f, 1e-3f);
    EXPECT_GT (points[1].y, 380.0f); // and the next point is below it: clockwise on screen
    // A quarter of 96 points is 24, which is straight below the centre because y grows downwards.
    EXPECT_NEAR (points[24].x, 380.0f, 1e-3f);
    EXPECT_NEAR (points[24].y, 380.0f + 120.0f + 11.4f * theme::noise (5, 0.35f * 24), 1e-3f);
}

TEST (WobblyPaths, EllipseWithoutPointsIsEmpty)
{
    EXPECT_TRUE (theme::wobblyEllipse (10, 10, 5, 1, 1.0f, -3).isEmpty());
    EXPECT_TRUE (theme::wobblyEllipse (10, 10, 5, 1, 1.0f, 0).isEmpty());
}

TEST (WobblyPaths, DegenerateEdgesGiveNothingInvalid)
{
    // Coinciding ends leave no direction for a normal, and a step of 0 would divide by zero. Only
    // finiteness is required here, so an empty path passes too.
    for (const auto& path : { theme::wobblyLine ({ 5, 5 }, { 5, 5 }, 1, 2.0f, 10.0f),
                              theme::wobblyRect ({ 5, 5, 0, 40 }, 1, 2.0f, 14.0f),
                              theme::wobblyRect ({ 5, 5, 0, 0 }, 1, 2.0f, 14.0f),
                              theme::wobblyLine ({ 0, 0 }, { 50, 0 }, 1, 2.0f, 0.0f) })
        for (const auto& p : pathpoints::vertices (path))
            EXPECT_TRUE (std::isfinite (p.x) && std::isfinite (p.y));
}

TEST (WobblyPaths, LiquifyKeepsElementKindsAndMovesEveryPointByTheTwoWaves)
{
    juce::Path src;
    src.startNewSubPath (10, 20);
    src.lineTo (50, 20);
    src.quadraticTo (60, 30, 70, 20);
    src.cubicTo (80, 10, 90, 40, 100, 20);
    src.closeSubPath();

    const int t = 17;
    const auto ax = 2.0f, ay = 1.4f;
    const auto out = pathpoints::elements (theme::liquify (src, t, ax, ay));
    const auto in = pathpoints::elements (src);
    ASSERT_EQ (out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i)
    {
        ASSERT_EQ (out[i].type, in[i].type);
        ASSERT_EQ (out[i].points.size(), in[i].points.size());
        for (size_t j = 0; j < in[i].points.size(); ++j)
        {
            const auto p = in[i].points[j];
            // Both waves read the source point, not the already moved x, and curve control points
            // move like end points. For (10, 20) the x phase is 0.12 + 1.5 + 17 = 18.62, whose
            // sine is about -0.23, so x becomes about 9.54. The 17.0f here and below repeats t and
            // must change with it.
            EXPECT_NEAR (out[i].points[j].x, p.x + ax * std::sin (0.012f * p.x + 0.075f * p.y + 17.0f), 1e-4f);
            EXPECT_NEAR (out[i].points[j].y, p.y + ay * std::sin (0.04f * p.x + 0.02f * p.y + 0.7f * 17.0f), 1e-4f);
        }
    }
}
