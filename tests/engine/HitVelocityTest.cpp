// How far a layer's velocity range reaches, and the velocity a slot answers a hit without a
// note at, on the core's own parameter store.
#include "CoreRig.h"
#include "engine/HitVelocity.h"

#include <gtest/gtest.h>

TEST (HitVelocity, ReachAndTheVelocityASlotAnswers)
{
    struct Case
    {
        const char* what;
        float low, high, fade;
        hitvelocity::Reach reach;
        int answering; // for a hit at the hit velocity
    };
    using R = hitvelocity::Reach;
    const Case cases[] {
        { "the whole scale", 1, 127, 0, R::every, 127 },
        { "the whole scale with a fade: its ends never fade", 1, 127, 30, R::every, 127 },
        { "soft notes: its top", 1, 80, 0, R::some, 80 },
        { "soft notes, the top fading: below the fade", 1, 100, 9, R::some, 91 },
        { "a fade wider than the range: its middle", 40, 60, 50, R::some, 50 },
        { "hard notes, fading in: the top of the scale", 100, 127, 40, R::some, 127 },
        { "one velocity", 64, 64, 0, R::some, 64 },
        { "LO above HI: none, the hit velocity itself", 100, 50, 0, R::none, 127 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CoreRig rig;
        rig.store.set ("vlo3", c.low);
        rig.store.set ("vhi3", c.high);
        rig.store.set ("vfade3", c.fade);
        EXPECT_EQ (hitvelocity::reach (rig.live, 3), c.reach);
        EXPECT_EQ (hitvelocity::answering (rig.live, 3), c.answering);
        EXPECT_EQ (hitvelocity::answering (rig.live, 2), hitvelocity::noteless) << "another slot keeps its whole range";
    }
}
