/*
 * Takes one solo set through slots outside the range, slots above the count in use and clearing,
 * reading back a mask with one bit per slot; slot 7 plays on a mask of zero.
 */
#include "engine/LayerSolo.h"

#include <gtest/gtest.h>

TEST (LayerSolo, OnlySlotsInUseCountAndBadSlotsAreIgnored)
{
    LayerSolo solo;
    EXPECT_EQ (solo.heard (10), 0u);
    EXPECT_TRUE (LayerSolo::plays (0, 7));
    solo.set (-1, true);
    solo.set (10, true);
    EXPECT_EQ (solo.heard (10), 0u);
    solo.set (4, true);
    solo.set (1, true);
    EXPECT_EQ (solo.heard (10), 0b10010u);
    EXPECT_EQ (solo.heard (3), 0b10u);   // slot 4 above the count is not heard, nor does it silence the rest
    EXPECT_EQ (solo.status (3), "SOLO: CORE (live and AUDITION; COOK takes every layer)");
    solo.set (1, false);
    // Slot 4 is still soloed but lies outside a count of 3.
    EXPECT_EQ (solo.heard (3), 0u);
    EXPECT_TRUE (solo.status (3).isEmpty());
    EXPECT_TRUE (solo.isSoloed (4));
    solo.clear();
    EXPECT_FALSE (solo.isSoloed (4));
}
