#include "engine/SlotFX.h"

#include <gtest/gtest.h>

#include <cmath>

// The drive stage's tanh stays within one float rounding of the exact value (the double tanh
// rounded to float), from the tiniest inputs to saturation, on both signs. The library's float
// tanh itself is allowed two roundings, so it is the wrong yardstick here.
TEST (DriveTanh, WithinOneRoundingOfTheExactValue)
{
    int checked = 0;
    auto check = [&checked] (float x)
    {
        const auto expected = (float) std::tanh ((double) x);
        const auto got = fastTanh (x);
        const auto ulp = std::abs (std::nextafter (std::abs (expected), 2.0f) - std::abs (expected));
        EXPECT_LE (std::abs (got - expected), ulp) << "x = " << x;
        ++checked;
    };
    for (float x = 1e-30f; x < 30.0f; x *= 1.01f)
    {
        check (x);
        check (-x);
    }
    for (float x = -25.0f; x <= 25.0f; x += 0.00123f)
        check (x);
    for (const float x : { 0.0f, -0.0f, 8.9f, 9.1f, 20.0f, 1e6f, -1e6f })
        check (x);
    EXPECT_GT (checked, 40000);
    EXPECT_TRUE (std::isnan (fastTanh (std::nanf (""))));
}
